// The page as an app on a phone, in Debian's Chromium, headless, on a phone's landscape screen
// with touch: the loading screen shows before the game's files have arrived and counts them in;
// the menu comes first and the levels' files after it, a level opened by one touch then plays
// its music and, left for another app, is paused when the player comes back, and a level
// tapped before they are in waits for them under the loading screen (through a failed fetch,
// tried again); the first tap, and it alone, asks for the whole screen
// held sideways; a fault after the first frame is no failed start; a start that fails (a bad URL
// parameter, a missing file, a rejected promise: its message; a menu scene that is no JSON: where
// it went wrong) says why on the page; the manifest meets Chromium's install criteria and its
// icons decode at their sizes; the service worker takes the page and keeps the build, every file of it, none fetched twice; a
// second build's files replace the first's cache whole, only the changed ones fetched again;
// with the host gone, a reload draws the menu and a tap opens the first level, with its sounds.
// Usage: node app_test.mjs WEB_DIR   (WEB_DIR: build/web, as scripts/web.sh builds it)
import { cp, mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../../scripts/web_serve.mjs';
import { writeWorker } from '../../platform/web/pack.mjs';
import { decode } from './png.mjs';
import { kPhone, launchChromium } from './phone.mjs';

const webDir = resolve(process.argv[2] || 'build/web');
const kSky = [110, 195, 240];  // the top of the menu's sky, the loading screen's too
const kFirstLevel = { x: 422, y: 195 - 20 * 390 / 1080 };  // the menu's first button
const kPausedPanel = [250, 235, 202];  // the middle of a level's paused panel
const kLater = /partywalk-later\.data$/;
// Files of the levels that came after the first frame, there where the game reads them.
const kLevelFiles = ['/assets/sounds/music.ogg', '/assets/sounds/click.ogg', '/assets/scenes/youxi.json',
                     '/assets/art/level1/scene1.svg'];
const missingFiles = (tab) => tab.evaluate((files) => files.filter((f) => !FS.analyzePath(f).exists), kLevelFiles);

function fail(message) {
  console.error(`app_test: FAILED: ${message}`);
  process.exit(1);
}
const near = (a, b, d) => a.every((v, k) => Math.abs(v - b[k]) <= d);

const host = await serve(webDir);
const browser = await launchChromium();

// A tab whose console lines can be waited for: next(pattern, seconds, what).
async function open(context) {
  const tab = await context.newPage();
  const lines = [], waiters = [];
  tab.lines = lines;
  tab.errors = [];
  tab.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') tab.errors.push(m.text());
    for (const w of [...waiters]) if (w.pattern.test(m.text())) w.done(m.text());
  });
  tab.next = (pattern, seconds, what) => new Promise((ok) => {
    const w = { pattern };
    const timer = setTimeout(() => fail(`no "${what}" within ${seconds} s; seen:\n  ` +
                                        lines.slice(-12).join('\n  ')), seconds * 1000);
    w.done = (text) => { clearTimeout(timer); waiters.splice(waiters.indexOf(w), 1); ok(text); };
    waiters.push(w);
  });
  return tab;
}
// The reason on the page of a start that failed, or a failure at the deadline.
async function reasonShown(tab, what) {
  await tab.waitForSelector('#why', { state: 'visible', timeout: 60000 })
    .catch(() => fail(`${what}: no reason on the page`));
  return tab.textContent('#why');
}

// Waits until the origin's caches are NAME alone, or fails at the deadline.
async function onlyCache(tab, name, when) {
  const end = Date.now() + 60000;
  let names;
  while (Date.now() < end) {
    names = await tab.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === name) return;
    await tab.waitForTimeout(250);
  }
  fail(`${when} the caches are [${names}], not ${name} alone`);
}

// [SECTION] The loading screen, before the game's files have arrived
{
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  // Headless Chromium cannot hold a screen sideways: a stand-in counts what the page asks for.
  await context.addInitScript(() => {
    window.asked = { whole: 0, sideways: [] };
    const whole = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) {
      ++window.asked.whole;
      return whole.apply(this, args);
    };
    if (window.ScreenOrientation) {
      Object.defineProperty(ScreenOrientation.prototype, 'lock', {
        configurable: true,
        value: (how) => { window.asked.sideways.push(how); return Promise.resolve(); },
      });
    }
  });
  let release;
  const held = new Promise((ok) => { release = ok; });
  await context.route(/partywalk\.wasm$/, async (route) => { await held; await route.continue(); });
  const tab = await open(context);
  const frame = tab.next(/^first frame at/, 60, 'first frame');
  await tab.goto(`${host.origin}/index.html`);
  // The data arrives, the program does not: the bar shows how far it has come.
  await tab.waitForFunction(() => /^[1-9]\d?%$/.test(document.getElementById('step').textContent),
                            null, { timeout: 30000 })
    .catch(async () => fail(`the loading screen counts nothing: "${await tab.textContent('#step')}"`));
  const img = decode(await tab.screenshot());
  const top = img.px(img.width >> 1, 2), title = await tab.isVisible('#title');
  if (!near(top, kSky, 12) || !title)
    fail(`the loading screen is not the game's: sky ${top}, title shown ${title}`);
  release();
  await frame;
  await tab.waitForSelector('#loading', { state: 'hidden', timeout: 10000 })
    .catch(() => fail('the loading screen stays over the first frame'));
  // The first tap asks for the whole screen (headless Chromium grants it), held sideways.
  const sideways = tab.next(/^held sideways$/, 10, 'the screen held sideways');
  await tab.touchscreen.tap(422, 195);
  await sideways;
  // The player leaves full screen: a later tap asks for nothing again.
  await tab.evaluate(() => document.exitFullscreen());
  await tab.touchscreen.tap(422, 195);
  await tab.waitForTimeout(1000);
  const asked = await tab.evaluate(() => window.asked);
  if (asked.whole !== 1 || JSON.stringify(asked.sideways) !== '["landscape"]')
    fail(`after two taps the page asked for the whole screen ${asked.whole} times, to hold it ${asked.sideways}`);
  // A fault after the first frame is no failed start: the game goes on, and the page says nothing.
  await tab.evaluate(() => {
    setTimeout(() => { throw new Error('a late fault'); });
    Promise.reject(new Error('a late rejection'));
  });
  await tab.waitForTimeout(500);
  const said = tab.lines.filter((line) => /could not start/.test(line));
  if (said.length || await tab.evaluate(() => document.getElementById('loading').classList.contains('failed')))
    fail(`a fault after the first frame is told as a failed start: ${said.join(' | ')}`);
  await context.close();
}

// [SECTION] The menu first, the levels' files after it; a level tapped before they are in waits
{
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  const asked = [];
  context.on('request', (r) => asked.push(new URL(r.url()).pathname));
  const tab = await open(context);
  const frame = tab.next(/^first frame at/, 60, 'first frame');
  const arrived = tab.next(/^the levels' files are in/, 60, "the levels' files");
  await tab.goto(`${host.origin}/index.html`);
  await frame;
  const before = asked.length;
  await arrived;
  // Asked for after the first frame, not before it.
  if (asked.findIndex((p) => kLater.test(p)) < before - 1)
    fail(`the levels' files were asked for before the first frame: ${asked.join(' ')}`);
  // The tap comes before anything is evaluated in the tab: an evaluation counts as a gesture
  // of the player's, and would let the sound start where a phone's touch alone would not.
  const level = tab.next(/^scene youxi loaded$/, 30, 'the first level');
  await tab.touchscreen.tap(kFirstLevel.x, kFirstLevel.y);
  await level;
  const missing = await missingFiles(tab);
  if (missing.length) fail(`after the levels' files came, missing: ${missing}`);
  const heard = await tab.evaluate(() => new Promise((ok) => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const play = node.onaudioprocess;
    let peak = 0;
    node.onaudioprocess = (e) => {
      play(e);
      for (const v of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
    };
    setTimeout(() => ok({ state: Module.SDL2.audioContext.state, peak }), 2000);
  }));
  if (heard.state !== 'running' || heard.peak < 0.01)
    fail(`the first level after a tap is silent: audio ${heard.state}, peak ${heard.peak}`);
  // The player switches to another app mid-level and comes back: the level is paused, its
  // panel over the middle of the screen. Headless tabs are never hidden, so the tab is told
  // so as a phone's browser tells it.
  const centre = async () => { const img = decode(await tab.screenshot()); return img.px(img.width >> 1, img.height >> 1); };
  const away = (hidden) => tab.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  if (near(await centre(), kPausedPanel, 12)) fail('the first level opened under its paused panel');
  await away(true);
  await tab.waitForTimeout(1000);
  await away(false);
  let back;
  for (const end = Date.now() + 10000; !near(back = await centre(), kPausedPanel, 12); await tab.waitForTimeout(200))
    if (Date.now() > end) fail(`back from another app, the level is not paused (the screen's middle is ${back})`);
  if (tab.errors.length) fail(`console errors in the first level:\n  ${tab.errors.join('\n  ')}`);
  await context.close();
}
{
  // The first fetch of the levels' files fails, the second is held back: a level tapped
  // meanwhile waits under the loading screen, which says why, and opens once they are in.
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  let tries = 0, release;
  const held = new Promise((ok) => { release = ok; });
  await context.route(kLater, async (route) => {
    if (++tries === 1) return route.fulfill({ status: 503, body: '' });
    await held;
    await route.continue();
  });
  const tab = await open(context);
  const frame = tab.next(/^first frame at/, 60, 'first frame');
  const retried = tab.next(/partywalk-later\.data could not be loaded \(503.*trying again/, 30, 'the failed fetch said');
  await tab.goto(`${host.origin}/index.html`);
  await frame;
  await retried;
  let opened = false;
  const level = tab.next(/^scene youxi loaded$/, 60, 'the first level, once its files came')
    .then(() => { opened = true; });
  await tab.touchscreen.tap(kFirstLevel.x, kFirstLevel.y);
  await tab.waitForSelector('#loading', { state: 'visible', timeout: 10000 })
    .catch(() => fail('a level tapped before its files came shows no loading screen'));
  for (const end = Date.now() + 10000; tries < 2; await tab.waitForTimeout(100))
    if (Date.now() > end) fail("the levels' files were not asked for again");
  await tab.waitForTimeout(500);
  if (opened) fail('the level opened before its files came');
  if (await tab.isVisible('#why')) fail(`the second try is under way, yet the page says "${await tab.textContent('#why')}"`);
  if (!/^\d+%$/.test(await tab.textContent('#step'))) fail(`the loading screen counts "${await tab.textContent('#step')}"`);
  release();
  await level;
  await tab.waitForSelector('#loading', { state: 'hidden', timeout: 10000 })
    .catch(() => fail('the loading screen stays over the level'));
  const missing = await missingFiles(tab);
  if (missing.length) fail(`the level opened without ${missing}`);
  const errors = tab.errors.filter((e) => !/could not be loaded \(503|status of 503/.test(e));
  if (errors.length) fail(`console errors:\n  ${errors.join('\n  ')}`);
  await context.close();
}

// [SECTION] A failed start says why on the page
{
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  for (const [value, said] of [['sometimes', '--ad-result: sometimes not in {reward,fail,none}'],
                                ['', '--ad-result: 1 required RESULT missing']]) {
    const bad = await open(context);
    await bad.goto(`${host.origin}/index.html?ad-result=${value}`);
    const why = await reasonShown(bad, `?ad-result=${value}`);
    if (!/could not start/.test(why) || !why.includes(said)) fail(`the reason for ?ad-result=${value}: "${why}"`);
    await bad.close();
  }

  await context.route(/partywalk\.data$/, (route) => route.fulfill({ status: 404, body: '' }));
  const missing = await open(context);
  await missing.goto(`${host.origin}/index.html`);
  const gone = await reasonShown(missing, 'a missing file');
  if (!/partywalk\.data could not be loaded \(404/.test(gone)) fail(`the reason for a missing file: "${gone}"`);
  await context.close();
}
{
  // A menu scene that is no JSON: the JSON library's exception is caught by the scene loader
  // (the page's own kind of exceptions) and the page shows where the file went wrong.
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  const scene = await readFile(new URL('../../assets/scenes/play.json', import.meta.url));
  await context.route(/partywalk\.data$/, async (route) => {
    const body = await (await route.fetch()).body();
    const at = body.indexOf(scene);
    if (at < 0) fail('the menu scene is not in partywalk.data');
    body[at] = '}'.charCodeAt(0);  // the same length: the package's index still holds
    await route.fulfill({ body });
  });
  const tab = await open(context);
  await tab.goto(`${host.origin}/index.html`);
  const why = await reasonShown(tab, 'a broken menu scene');
  if (!why.includes('scenes/play.json: malformed JSON: parse error at line 1, column 1'))
    fail(`the reason for a broken menu scene: "${why}"`);
  await context.close();
}
{
  // A promise of the page's rejected before the first frame (the program held back): the
  // reason shown is its message, or the reason itself where it is no error.
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  await context.route(/partywalk\.wasm$/, () => {});
  for (const [what, reject, shown] of [
    ['an error', () => { Promise.reject(new Error('the store went away')); }, 'the store went away'],
    ['a text', () => { Promise.reject('no room left'); }, 'no room left'],
  ]) {
    const tab = await open(context);
    await tab.goto(`${host.origin}/index.html`);
    await tab.evaluate(reject);
    const why = await reasonShown(tab, `a rejected promise (${what})`);
    if (why !== `partywalk could not start${shown}`) fail(`the reason for a rejected promise (${what}): "${why}"`);
  }
  await context.close();
}

// [SECTION] Installable, kept by the service worker, replaced by the next build, played offline
const appHost = await serve(webDir);  // the host that goes away
const second = await mkdtemp(join(tmpdir(), 'partywalk-second-build-'));
{
  const context = await browser.newContext(kPhone);
  const tab = await open(context);
  const frame = tab.next(/^first frame at/, 60, 'first frame');
  await tab.goto(`${appHost.origin}/index.html`);
  await frame;

  // The worker takes the page and keeps this build, in one cache named after it. On a phone's
  // network a file is fetched once: what the page loaded, the worker takes from the browser.
  const cacheOf = async (dir) => `partywalk-${/partywalk-([0-9a-f]{16})/.exec(await readFile(join(dir, 'sw.js'), 'utf8'))[1]}`;
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 })
    .catch(() => fail('the service worker did not take the page'));
  const first = await cacheOf(webDir);
  await onlyCache(tab, first, 'after the first load');
  const twice = [...appHost.asked()].filter(([, n]) => n !== 1);
  if (twice.length) fail(`on a first visit the host was asked for ${twice.map(([p, n]) => `${p} ${n} times`)}`);

  // The manifest and its icons, each decoded whole at the size it is listed with.
  const manifest = JSON.parse(await (await fetch(`${appHost.origin}/partywalk.webmanifest`)).text());
  for (const [field, value] of [['display', 'fullscreen'], ['orientation', 'landscape'],
                                ['start_url', './index.html']])
    if (manifest[field] !== value) fail(`the manifest's ${field} is ${manifest[field]}, not ${value}`);
  if (!manifest.name || !manifest.short_name || !manifest.background_color || !manifest.theme_color)
    fail('the manifest lacks a name, a short name or its colours');
  const purposes = new Set();
  for (const icon of manifest.icons) {
    const response = await fetch(`${appHost.origin}/${icon.src}`);
    if (!response.ok) fail(`${icon.src}: ${response.status}`);
    const png = Buffer.from(await response.arrayBuffer());
    let img;
    try { img = decode(png); } catch (e) { fail(`${icon.src}: ${e.message}`); }
    if (`${img.width}x${img.height}` !== icon.sizes) fail(`${icon.src} is ${img.width}x${img.height}, not ${icon.sizes}`);
    purposes.add(`${icon.sizes} ${icon.purpose}`);
  }
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable'])
    if (!purposes.has(want)) fail(`the manifest has no ${want} icon`);
  const cdp = await context.newCDPSession(tab);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // A headless context is a private window, which Chromium never installs from: all else counts.
  const errors = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  if (errors.length) fail(`Chromium would not install it: ${JSON.stringify(errors)}`);


  // A second build at the same address: its worker fills a cache of its own, and the first
  // build's is gone whole; a reload is the second build, every file of it.
  await cp(webDir, second, { recursive: true });
  const page = await readFile(join(second, 'index.html'), 'utf8');
  await writeFile(join(second, 'index.html'), page.replace('<title>', '<meta name="build" content="second">\n<title>'));
  await writeWorker(second);
  const next = await cacheOf(second);
  const before = appHost.asked();
  appHost.setDir(second);
  await tab.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await onlyCache(tab, next, 'after a second build');
  // The browser's copies of the first build's files are checked, not trusted: a file that
  // changed is fetched again, once, and only such a file (and the worker itself).
  const changed = [];
  for (const f of await readdir(second, { recursive: true }))
    if (f !== 'sw.js' && (await stat(join(second, f))).isFile() &&
        !(await readFile(join(second, f))).equals(await readFile(join(webDir, f))))
      changed.push(`/${f} 1`);
  const again = [...appHost.asked()].filter(([p, n]) => p !== '/sw.js' && n !== (before.get(p) || 0))
    .map(([p, n]) => `${p} ${n - (before.get(p) || 0)}`);
  if (JSON.stringify(again.sort()) !== JSON.stringify(changed.sort()))
    fail(`for a second build the host was asked for [${again}], not for [${changed}]`);
  const kept = await tab.evaluate(async (name) => {
    const cache = await caches.open(name);
    const sizes = {};
    for (const request of await cache.keys())
      sizes[new URL(request.url).pathname.slice(1)] = (await (await cache.match(request)).arrayBuffer()).byteLength;
    return sizes;
  }, next);
  for (const [file, size] of Object.entries(kept))
    if ((await stat(join(second, file))).size !== size) fail(`the cache's ${file} is not the second build's`);
  // Every file of the build but the floor's page: both packages of the game's files too.
  const built = [];
  for (const f of await readdir(second, { recursive: true }))
    if (f !== 'sw.js' && !f.startsWith('floor.') && (await stat(join(second, f))).isFile()) built.push(f);
  built.sort();
  if (JSON.stringify(Object.keys(kept).sort()) !== JSON.stringify(built))
    fail(`the cache keeps ${Object.keys(kept).sort()}, the build is ${built}`);

  // The network gone, host and all: a reload draws the menu, and a tap opens the first level.
  await new Promise((ok) => { appHost.server.close(ok); appHost.server.closeAllConnections(); });
  await context.setOffline(true);
  const menu = tab.next(/^scene play loaded$/, 60, 'the menu offline');
  const offlineFrame = tab.next(/^first frame at/, 60, 'first frame offline');
  const offlineFiles = tab.next(/^the levels' files are in/, 60, "the levels' files offline");
  await tab.reload();
  await menu;
  await offlineFrame;
  if (!(await tab.$('meta[name=build][content=second]'))) fail('offline, the page is not the second build');
  const level = tab.next(/^scene youxi loaded$/, 30, 'the first level offline');
  await tab.touchscreen.tap(kFirstLevel.x, kFirstLevel.y);
  await level;
  await offlineFiles;
  const missing = await missingFiles(tab);
  if (missing.length) fail(`offline, the level has no ${missing}`);
  await context.close();
}

await rm(second, { recursive: true, force: true });
await browser.close();
host.server.close();
console.log('app_test: passed');
