// Puts the built pages together in one folder, as a host serves them: the game's page
// (index.html) and the floor's (floor.html) around their programs, the web app manifest and its
// icons, and the service worker that keeps this build's files for a player without a network.
// Usage: node platform/web/pack.mjs BUILD_DIR OUT_DIR   (BUILD_DIR: where emscripten wrote
// partywalk.* and floor.*; run by the web preset's `page` target)
import { createHash } from 'node:crypto';
import { copyFile, mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');

// The service worker keeps exactly these files of OUT, each checked against its hash, in a cache
// named after all of them: a new build is a new cache, taken whole or not at all. Resolves with
// the build's hash.
export async function writeWorker(out) {
  const kept = ['index.html', 'partywalk.js', 'partywalk.wasm', 'partywalk.data',
                'partywalk.webmanifest',
                ...(await readdir(join(out, 'icons'))).map((i) => `icons/${i}`)];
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

async function pack(build, out) {
  await rm(out, { recursive: true, force: true });
  await mkdir(join(out, 'icons'), { recursive: true });

  const template = await readFile(join(here, 'index.html'), 'utf8');
  // The loading screen shows the game's own title picture, before any of the game has arrived.
  const title = (await readFile(join(source, 'assets/art/ui/title.svg'), 'utf8'))
    .replace(/<svg /, '<svg id="title" role="img" aria-label="partywalk" ');
  const program = async (name, page) => {
    const sizes = {};
    for (const ext of ['wasm', 'data', 'js']) {
      const file = `${name}.${ext}`;
      await copyFile(join(build, file), join(out, file));
      sizes[file] = (await readFile(join(out, file))).length;
    }
    const html = template.replaceAll('PROGRAM', name)
      .replace('/*SIZES*/{}', JSON.stringify(sizes))
      .replace('<!--TITLE-->', title);
    await writeFile(join(out, page), html);
  };
  await program('partywalk', 'index.html');
  await program('floor', 'floor.html');

  await copyFile(join(here, 'partywalk.webmanifest'), join(out, 'partywalk.webmanifest'));
  for (const icon of await readdir(join(here, 'icons')))
    await copyFile(join(here, 'icons', icon), join(out, 'icons', icon));
  console.log(`pack: ${out} (build ${await writeWorker(out)})`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [build, out] = process.argv.slice(2).map((p) => resolve(p));
  if (!build || !out) {
    console.error('usage: node platform/web/pack.mjs BUILD_DIR OUT_DIR');
    process.exit(2);
  }
  await pack(build, out);
}
