package android.content.res;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;

/**
 * Stands in for the APK's assets as Android's asset manager shows them, from a folder of plain
 * files: list() names a folder's entries in order and gives an empty list for a file or for
 * nothing, open() reads a file and refuses a folder. One asset can be made damaged: its read
 * fails part way, as an entry of a corrupt APK (or a full disk on the copy's side) does.
 */
public final class AssetManager {
    public static File root;
    public static String damaged;

    public String[] list(String path) throws IOException {
        String[] names = new File(root, path).list();
        if (names == null) return new String[0];
        Arrays.sort(names);
        return names;
    }

    public InputStream open(String path) throws IOException {
        File file = new File(root, path);
        if (!file.isFile()) throw new FileNotFoundException(path);
        InputStream in = new FileInputStream(file);
        if (!path.equals(damaged)) return in;
        return new FilterInputStream(in) {
            private boolean readOnce;

            @Override
            public int read(byte[] b, int off, int len) throws IOException {
                if (readOnce) throw new IOException("damaged asset " + path);
                readOnce = true;
                return super.read(b, off, Math.min(len, 1));
            }
        };
    }
}
