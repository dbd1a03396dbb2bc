// Puts the built pages together in one folder, as a host serves them: the game's page
// (index.html) and the floor's (floor.html) around their programs, the game's files that its
// page fetches after the first frame (partywalk-later.data), the web app manifest and its icons,
// and the service worker that keeps this build's files for a player without a network.
// Usage: node platform/web/pack.mjs BUILD_DIR OUT_DIR [ASSETS_DIR LATER...]   (BUILD_DIR: where
// emscripten wrote partywalk.* and floor.*; LATER: files and folders below ASSETS_DIR that come
// after the first frame; run by the web preset's `page` target)
import { createHash } from 'node:crypto';
import { copyFile, mkdir, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');

// The files at ITEM below DIR (ITEM itself when it is a file; '' for all of DIR), by their paths
// below DIR, sorted.
async function filesBelow(dir, item) {
  if (item && !(await stat(join(dir, item))).isDirectory()) return [item];
  const found = [];
  for (const entry of (await readdir(join(dir, item))).sort())
    found.push(...(await filesBelow(dir, item ? `${item}/${entry}` : entry)));
  return found;
}

// The service worker keeps every file of OUT but the floor's page and itself, each checked
// against its hash, in a cache named after all of them: a new build is a new cache, taken whole
// or not at all. Resolves with the build's hash.
export async function writeWorker(out) {
  const kept = (await filesBelow(out, '')).filter((f) => f !== 'sw.js' && !f.startsWith('floor.'));
  const files = {};
  for (const file of kept.sort())
    files[file] = createHash('sha256').update(await readFile(join(out, file))).digest('hex');
  const build = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
  const worker = (await readFile(join(here, 'sw.js'), 'utf8'))
    .replace('/*FILES*/{}', JSON.stringify(files, null, 2))
    .replaceAll('/*BUILD*/', build);
  await writeFile(join(out, 'sw.js'), worker);
  return build;
}

// Packs the files and folders LATER below ASSETS as one file of OUT, for the page to fetch after
// its first frame and put below /assets; resolves with what the page needs to know of it
// ({file, size, files: [[path, start, end], ...]}), or null without any.
async function packLater(assets, later, out) {
  if (!later.length) return null;
  const files = [];
  for (const item of later) files.push(...(await filesBelow(assets, item)));
  const bodies = await Promise.all(files.map((f) => readFile(join(assets, f))));
  let at = 0;
  const index = files.map((f, i) => [`/assets/${f}`, at, (at += bodies[i].length)]);
  const file = 'partywalk-later.data';
  await writeFile(join(out, file), Buffer.concat(bodies));
  return { file, size: at, files: index };
}

async function pack(build, out, assets, later) {
  await rm(out, { recursive: true, force: true });
  await mkdir(join(out, 'icons'), { recursive: true });

  const template = await readFile(join(here, 'index.html'), 'utf8');
  // The loading screen shows the game's own title picture, before any of the game has arrived.
  const title = (await readFile(join(source, 'assets/art/ui/title.svg'), 'utf8'))
    .replace(/<svg /, '<svg id="title" role="img" aria-label="partywalk" ');
  const laterFiles = await packLater(assets, later, out);
  const program = async (name, page, afterFirstFrame) => {
    const sizes = {};
    for (const ext of ['wasm', 'data', 'js']) {
      const file = `${name}.${ext}`;
      await copyFile(join(build, file), join(out, file));
      sizes[file] = (await readFile(join(out, file))).length;
    }
    const html = template.replaceAll('PROGRAM', name)
      .replace('/*SIZES*/{}', JSON.stringify(sizes))
      .replace('/*LATER*/null', JSON.stringify(afterFirstFrame))
      .replace('<!--TITLE-->', title);
    await writeFile(join(out, page), html);
  };
  await program('partywalk', 'index.html', laterFiles);
  await program('floor', 'floor.html', null);

  await copyFile(join(here, 'partywalk.webmanifest'), join(out, 'partywalk.webmanifest'));
  for (const icon of await readdir(join(here, 'icons')))
    await copyFile(join(here, 'icons', icon), join(out, 'icons', icon));
  console.log(`pack: ${out} (build ${await writeWorker(out)})`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [build, out, assets, ...later] = process.argv.slice(2);
  if (!build || !out || (later.length && !assets)) {
    console.error('usage: node platform/web/pack.mjs BUILD_DIR OUT_DIR [ASSETS_DIR LATER...]');
    process.exit(2);
  }
  await pack(resolve(build), resolve(out), assets && resolve(assets), later);
}
