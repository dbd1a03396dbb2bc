package pwtest;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Loads a class from a folder that the JVM's own class path lacks, as an app's class loader does. */
public final class AppClassLoader {
    private AppClassLoader() {}

    public static Class<?> load(String folder, String name)
            throws ClassNotFoundException, MalformedURLException {
        URL[] path = {new File(folder).toURI().toURL()};
        return Class.forName(name, true, new URLClassLoader(path, AppClassLoader.class.getClassLoader()));
    }
}
