// The page's way into the game, window.partywalk.sendMessage, as a page that wraps a real ad
// service uses it, in Debian's Chromium, headless: what reaches the game is what the session's
// recording (?record) holds, so each message's text is checked as the game received it. A
// call before the game runs is dropped quietly; odd arguments are dropped or made text; a
// long message is cut at the limit; the recording's name keeps only safe characters; a quit
// says goodbye, not that the game stopped. About 15 seconds, no countdown.
// Usage: node host_test.mjs WEB_DIR   (WEB_DIR: build/web, as scripts/web.sh builds it)
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve } from '../../scripts/web_serve.mjs';
import { kPhone, launchChromium } from './phone.mjs';

const webDir = resolve(process.argv[2] || 'build/web');
const kMessageUnits = 4096;  // a longer message is cut here

function fail(message) {
  console.error(`host_test: FAILED: ${message}`);
  process.exit(1);
}

const host = await serve(webDir);
const browser = await launchChromium();
const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
const tab = await context.newPage();
const lines = [], errors = [];
tab.on('console', (m) => {
  lines.push(m.text());
  if (m.type() === 'error') errors.push(m.text());
});
tab.on('pageerror', (e) => errors.push(String(e)));
async function line(pattern, what) {
  const end = Date.now() + 60000;
  while (!lines.some((l) => pattern.test(l)))
    if (Date.now() > end) fail(`no "${what}"; seen:\n  ${lines.slice(-12).join('\n  ')}`);
    else await tab.waitForTimeout(100);
}
// A tap at a canvas point (units: the height is 1080, the origin at the centre, y up).
async function tap(x, y) {
  const { width, height } = tab.viewportSize();
  const scale = height / 1080;
  await tab.touchscreen.tap(width / 2 + x * scale, height / 2 - y * scale);
}

// Before the game runs (its compiled code held back, the page's script already there), a
// message is dropped without an error.
let release;
const held = new Promise((ok) => { release = ok; });
await context.route(/partywalk\.wasm$/, async (route) => { await held; await route.continue(); });
await tab.goto(`${host.origin}/index.html?record=my%20run/../1.sim`);
await tab.waitForFunction(() => window.partywalk, null, { timeout: 30000 })
  .catch(() => fail('the page has no window.partywalk'));
const early = await tab.evaluate(() => {
  try {
    window.partywalk.sendMessage('AdEmpty', 'ReceiveRewardFromAndroid', 'before the game');
    return 'dropped';
  } catch (e) {
    return String(e);
  }
});
if (early !== 'dropped') fail(`a message before the game ran threw: ${early}`);
release();
await line(/^scene play loaded$/, 'the menu');

// [arguments, what the game receives (null: nothing)]
const sends = [
  [['AdEmpty', 'ReceiveRewardFromAndroid', 'Reward'], 'Reward'],
  [['AdEmpty', 'ReceiveRewardFromAndroid', null], ''],
  [['AdEmpty', 'ReceiveRewardFromAndroid'], ''],
  [['AdEmpty', 'ReceiveRewardFromAndroid', 7], '7'],
  [['AdEmpty', 'ReceiveRewardFromAndroid', '奖励 fail 🎁'], '奖励 fail 🎁'],
  [['AdEmpty', 'ReceiveRewardFromAndroid', 'ab'.repeat(kMessageUnits)], 'ab'.repeat(kMessageUnits / 2)],
  [[42, 'ReceiveRewardFromAndroid', 'a number for a receiver'], null],
  [['AdEmpty', { op: 1 }, 'an object for an operation'], null],
  [['AdEmpty', 'ReceiveRewardFromAndroid', 'after the odd ones'], 'after the odd ones'],
];
for (const [args] of sends) {
  const threw = await tab.evaluate((a) => {
    try { window.partywalk.sendMessage(...a); return null; } catch (e) { return String(e); }
  }, args);
  if (threw) fail(`sendMessage(${JSON.stringify(args).slice(0, 80)}) threw: ${threw}`);
}
await tab.waitForTimeout(500);  // delivered before the next frame

// The game ends from the menu (its quit button, then "退出"): the recording is offered, the
// page says goodbye.
const download = tab.waitForEvent('download', { timeout: 30000 });
await tap(0, -430);
await tab.waitForTimeout(500);
await tap(-170, -117);
const file = await download;
await line(/^goodbye screen shown$/, 'the goodbye screen');
if (file.suggestedFilename() !== 'myrun..1.sim') fail(`the recording is named ${file.suggestedFilename()}`);
const goodbye = await tab.textContent('#goodbye-text');
if (goodbye !== '再见，下次再来玩!') fail(`after a quit the page says "${goodbye}"`);
if (await tab.isVisible('#canvas')) fail('the game\'s canvas stays over the goodbye');

const script = await readFile(await file.path(), 'utf8');
const got = script.split('\n').filter((l) => /^host /.test(l)).map((l) => l.slice('host '.length));
const want = sends.map(([, received]) => received).filter((r) => r !== null);
if (got.length !== want.length || got.some((g, i) => g !== want[i]))
  fail(`the game received [${got.map((g) => JSON.stringify(g.slice(0, 40)) + ` (${g.length})`)}], ` +
       `not [${want.map((w) => JSON.stringify(w.slice(0, 40)) + ` (${w.length})`)}]`);
const kAudioClosed = /^InvalidStateError: AudioContext closed before a pending resume/;
const real = errors.filter((e) => !kAudioClosed.test(e));
if (real.length) fail(`console errors:\n  ${real.join('\n  ')}`);

await browser.close();
host.server.close();
console.log('host_test: passed');
