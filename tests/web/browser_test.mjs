// The web game in Debian's Chromium, headless, on a phone's landscape screen with touch: it loads
// the menu (a label blended over its button), a tap opens the first level, a tap on a walker's
// card makes it walk, the countdown runs out and the simulated ad pays 30 seconds (a page hook
// that throws leaves it to the simulated ad), then a page's own ad service pays them through
// window.partywalk (and at the game over after, a hook that answers 1, not true, leaves it to the
// simulated ad), the canvas covers the screen at 19.5:9 and 20:9 without bar columns, a portrait
// screen asks to be turned, a recorded session is offered as a download when the game ends, the
// page then says goodbye and offers the game again, and nothing is logged as an error. Every wait
// is for the game's own log line or picture, with a deadline.
// Usage: node browser_test.mjs WEB_DIR   (WEB_DIR: build/web, as scripts/web.sh builds it)
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve } from '../../scripts/web_serve.mjs';
import { decode } from './png.mjs';
import { kPhone, launchChromium } from './phone.mjs';

const webDir = resolve(process.argv[2] || 'build/web');
const kCanvasHeight = 1080;       // canvas units: the height fixes the scale
const kBars = [12, 10, 20];       // the colour around a letterboxed canvas
const kAdSeconds = 3;
const kRewardSeconds = 30;

function fail(message) {
  console.error(`browser_test: FAILED: ${message}`);
  process.exit(1);
}

const { origin, server } = await serve(webDir);

const browser = await launchChromium();
const context = await browser.newContext(kPhone);
const page = await context.newPage();
const lines = [];
const errors = [];
const waiters = [];
page.on('console', (m) => {
  const text = m.text();
  if (m.type() === 'error') errors.push(text);
  lines.push({ text, at: Date.now() });
  for (const w of [...waiters]) if (w.pattern.test(text)) w.done(text);
});
page.on('pageerror', (e) => errors.push(String(e)));

// Resolves with the first console line from now on that matches, or fails at the deadline.
function nextLine(pattern, seconds, what) {
  return new Promise((ok) => {
    const w = { pattern };
    const timer = setTimeout(() => fail(`no "${what}" within ${seconds} s; seen:\n` +
                                        lines.slice(-15).map((l) => '  ' + l.text).join('\n')),
                             seconds * 1000);
    w.done = (text) => {
      clearTimeout(timer);
      waiters.splice(waiters.indexOf(w), 1);
      ok({ text, at: Date.now() });
    };
    waiters.push(w);
  });
}

// Viewport point (CSS pixels) of a canvas point (units, origin at the centre, y up).
function at(x, y) {
  const { width, height } = page.viewportSize();
  const scale = height / kCanvasHeight;
  return { x: width / 2 + x * scale, y: height / 2 - y * scale };
}
async function tap(x, y) {
  const p = at(x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// Pixel statistics of a screenshot.
function pixels(png, job) {
  const img = decode(png);
  const px = img.px;
  if (job.kind === 'edges') {
    // Columns at either edge, and rows at the top and the bottom, whose every pixel is the bar
    // colour.
    const bar = (x) => {
      for (let y = 0; y < img.height; y += 3)
        if (px(x, y).some((v, k) => Math.abs(v - job.bars[k]) > 3)) return false;
      return true;
    };
    const row = (y) => {
      for (let x = 0; x < img.width; x += 3)
        if (px(x, y).some((v, k) => Math.abs(v - job.bars[k]) > 3)) return false;
      return true;
    };
    return { width: img.width, height: img.height, left: bar(0), right: bar(img.width - 1),
             top: row(0), bottom: row(img.height - 1) };
  }
  if (job.kind === 'band') {
    // One horizontal band, sampled, for comparing two frames.
    const out = [];
    for (let y = job.top; y < job.bottom; y += 4)
      for (let x = 0; x < img.width; x += 4) out.push(...px(x, y));
    return out;
  }
  // 'even': the share of pixels within 24 of the bar colour.
  let near = 0, all = 0;
  for (let y = 0; y < img.height; y += 5)
    for (let x = 0; x < img.width; x += 5, all++)
      if (px(x, y).every((v, k) => Math.abs(v - job.bars[k]) <= 24)) near++;
  return near / all;
}
async function shot() {
  return page.screenshot();
}
// Waits until the screenshot passes `test`, or fails at the deadline.
async function until(test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test(await shot());
    if (last === true) return;
  }
  fail(`${what} within ${seconds} s (last: ${JSON.stringify(last)})`);
}
async function noBars(what) {
  await until(async (png) => {
    const e = await pixels(png, { kind: 'edges', bars: kBars });
    return (!e.left && !e.right && !e.top && !e.bottom) || e;
  }, 20, `${what}: bars at the edges`);
}

const menuLoaded = nextLine(/^scene play loaded$/, 60, 'scene play loaded');
const firstFrame = nextLine(/^first frame at/, 60, 'first frame');
await page.goto(`${origin}/index.html?ad-result=reward`);
await menuLoaded;
await firstFrame;
await noBars('the menu at 844x390');

// The first button's label is blended over its button, not drawn as a box: inside the bounds of
// its text, the button shows between the strokes.
{
  const img = decode(await shot());
  const c = at(0, 20), dpr = img.width / page.viewportSize().width;
  let text = 0, button = 0;
  for (let y = Math.round((c.y - 5) * dpr); y <= (c.y + 5) * dpr; y++)
    for (let x = Math.round((c.x - 15) * dpr); x <= (c.x + 15) * dpr; x++) {
      const [r, g, b] = img.px(x, y);
      if (r > 235 && g > 235 && b > 235) text++;
      else if (r > 180 && b < 120 && r - b > 100) button++;
    }
  if (text < 100 || button < 500) fail(`the first button's label: ${text} text and ${button} button pixels`);
}

// The first level, from the menu's first button.
const levelLoaded = nextLine(/^scene youxi loaded$/, 30, 'scene youxi loaded');
await tap(0, 20);
await levelLoaded;

// A walker walks: the band it walks in changes between two frames after its card is tapped.
await tap(-500, -440);
const band = { kind: 'band', top: Math.round(at(0, 0).y * 3), bottom: Math.round(at(0, -330).y * 3) };
const before = await pixels(await shot(), band);
await until(async (png) => {
  const now = await pixels(png, band);
  let differ = 0;
  for (let i = 0; i < now.length; i++) if (Math.abs(now[i] - before[i]) > 40) differ++;
  return differ > 200 || differ;
}, 10, 'the walker moving');

// At 20:9 the canvas still covers the whole screen, and so it does at 4:3 (a tablet).
await page.setViewportSize({ width: 868, height: 390 });
await noBars('the level at 20:9');
await page.setViewportSize({ width: 520, height: 390 });
await noBars('the level at 4:3');
await page.setViewportSize({ width: 844, height: 390 });

// The countdown (40 s) runs out: the game-over panel's ad button, the offer's yes, the ad. The
// page's own ad service fails here: a hook that throws leaves the call to the simulated ad.
await page.evaluate(() => {
  window.partywalk.hostCall = () => { throw new Error('the page\'s ad service is down'); };
});
const adShown = nextLine(/^ad shown for Reward$/, 90, 'ad shown for Reward');
const answered = nextLine(/^ad answered Reward$/, 120, 'ad answered Reward');
// Until the panel is up, a tap on its button's place lands on the scene: tap again each time.
async function acceptOffer(asked, seconds) {
  let done = false;
  const result = asked.then((l) => { done = true; return l; });
  const end = Date.now() + seconds * 1000;
  while (!done) {
    await tap(0, -40);
    await page.waitForTimeout(250);
    if (!done) await tap(230, -150);
    await page.waitForTimeout(250);
    if (Date.now() > end) fail(`no ad asked for within ${seconds} s`);
  }
  return result;
}
const shownAt = (await acceptOffer(adShown, 90)).at;
const paid = (await answered).at;
if (paid - shownAt < (kAdSeconds - 0.5) * 1000) fail(`the ad paid after ${paid - shownAt} ms`);

// The reward is 30 seconds: the next game over asks for the next ad about 30 s later.
const nextOver = nextLine(/^host call /, kRewardSeconds + 20, 'the next game over');
const again = (await nextOver).at;
const seconds = (again - paid) / 1000;
if (seconds < kRewardSeconds - 3 || seconds > kRewardSeconds + 8)
  fail(`the reward lasted ${seconds} s, not ${kRewardSeconds}`);

// A page that wraps a real ad service: it takes the reward request (no simulated ad opens)
// and answers through window.partywalk.sendMessage, which pays as the host's answer does.
await page.evaluate(() => {
  window.partywalk.hostCall = (method, arg) => {
    if (method !== 'ADShowReward') return false;
    setTimeout(() => window.partywalk.sendMessage('AdEmpty', 'ReceiveRewardFromAndroid', arg), 500);
    return true;
  };
});
let pageTakesAds = true;
const simulatedAd = nextLine(/^ad shown for/, 3600, 'none');
simulatedAd.then(() => pageTakesAds && fail('the simulated ad opened though the page took the request'));
const pageAsked = (await acceptOffer(nextLine(/^host call ADShowReward Reward$/, 30, 'the reward request'), 30)).at;
const paidByPage = nextLine(/^host call /, kRewardSeconds + 20, 'the game over after the page paid');
const pageSeconds = ((await paidByPage).at - pageAsked) / 1000;
if (pageSeconds < kRewardSeconds - 3 || pageSeconds > kRewardSeconds + 8)
  fail(`the page's reward lasted ${pageSeconds} s, not ${kRewardSeconds}`);

// A hook that answers anything but true leaves the call to the simulated host: at that game
// over the simulated ad opens again.
pageTakesAds = false;
await page.evaluate(() => { window.partywalk.hostCall = () => 1; });
await acceptOffer(nextLine(/^ad shown for Reward$/, 30, 'the simulated ad after a hook answered 1'), 30);
await nextLine(/^ad answered Reward$/, 30, 'the simulated ad answering');

// Portrait: the request to turn the phone over an even screen, no strip of the scene.
await page.setViewportSize({ width: 390, height: 844 });
await until(async (png) => {
  const share = await pixels(png, { kind: 'even', bars: kBars });
  return share > 0.9 || share;
}, 20, 'the portrait screen asking to be turned');

if (errors.length) fail(`console errors:\n  ${errors.join('\n  ')}`);

// ?record: the session is a sim script, offered as a download when the game ends (the menu's
// quit button asks, and its "退出" ends it). The page then says goodbye, with a way back in.
await page.setViewportSize({ width: 844, height: 390 });
errors.length = 0;
const recordedMenu = nextLine(/^scene play loaded$/, 60, 'scene play loaded, recording');
await page.goto(`${origin}/index.html?record=web-session.sim`);
await recordedMenu;
await page.waitForTimeout(500);
const download = page.waitForEvent('download', { timeout: 30000 });
const goodbye = nextLine(/^goodbye screen shown$/, 30, 'the goodbye screen');
await tap(0, -430);
await page.waitForTimeout(500);
if (await page.locator('#goodbye').isVisible()) fail('the quit button quit without asking');
await tap(-170, -117);  // "退出"
const file = await download;
await goodbye;
const playAgain = page.locator('#goodbye button');
if (!(await playAgain.isVisible())) fail('the goodbye screen offers no way back into the game');
if (file.suggestedFilename() !== 'web-session.sim') fail(`downloaded ${file.suggestedFilename()}`);
const script = await readFile(await file.path(), 'utf8');
for (const line of ['# load play', 'tap /Canvas/Quit', 'tap /Canvas/QuitDialog/Yes', 'expect scene play', 'frame'])
  if (!script.includes(line + '\n') && !script.includes(line + ' '))
    fail(`the recording has no "${line}" line:\n${script.slice(0, 600)}`);

// Ending the game closes SDL's audio, whose context may still be resuming from the tap.
const kAudioClosed = /^InvalidStateError: AudioContext closed before a pending resume/;
const recordErrors = errors.filter((e) => !kAudioClosed.test(e));
if (recordErrors.length) fail(`console errors while recording:\n  ${recordErrors.join('\n  ')}`);

// "再玩一次" starts the game again: the menu comes back.
const menuAgain = nextLine(/^scene play loaded$/, 60, 'scene play loaded after the goodbye');
if (process.env.PW_GOODBYE_SHOT) await page.screenshot({ path: process.env.PW_GOODBYE_SHOT });
await playAgain.tap();
await menuAgain;
console.log(`browser_test: passed (reward lasted ${seconds.toFixed(1)} s)`);
await browser.close();
server.close();
process.exit(0);  // the watch for a simulated ad that must not open ends here
