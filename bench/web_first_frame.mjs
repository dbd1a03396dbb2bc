// The page's first presented frame and its download beside the floor's, in Debian's Chromium,
// headless, on a phone's landscape screen (844x390 at a pixel ratio of 3), files served
// gzip-compressed as a host serves them (scripts/web_serve.mjs): each page's own "first frame at
// N ms" line (performance.now() at its first present) and the bytes the server sent for it (of
// the files the page asked for before that frame: not those it fetches after it),
// game and floor loaded in turn, each load in a fresh browser context, medians printed.
// --phone: a mid-range phone on a mobile network, by Chromium's own throttling: 9 Mbit/s down,
// 150 ms round trip, the CPU four times slower.
// Usage: node bench/web_first_frame.mjs WEB_DIR [LOADS] [--phone]   (WEB_DIR: build/web, as
// scripts/web.sh --no-serve builds it; LOADS: 5 unless given; playwright-core is the browser
// test's, installed by scripts/web_test.sh)
import { resolve } from 'node:path';
import { serve } from '../scripts/web_serve.mjs';
import { kPhone, launchChromium, slowLikeAPhone } from '../tests/web/phone.mjs';

const args = process.argv.slice(2);
const phone = args.includes('--phone');
const [dir, count] = args.filter((a) => a !== '--phone');
const webDir = resolve(dir || 'build/web');
const loads = Number(count || 5);
const host = await serve(webDir);
const browser = await launchChromium();

// One load of PAGE in a fresh context: milliseconds to its first frame, bytes sent for it.
async function firstFrame(page) {
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });  // a first visit: nothing kept
  const tab = await context.newPage();
  if (phone) await slowLikeAPhone(context, tab);
  const before = host.sent();
  const seen = new Promise((ok, no) => {
    tab.on('console', (m) => {
      const match = /^first frame at (\d+) ms/.exec(m.text());
      if (match) ok(Number(match[1]));
    });
    setTimeout(() => no(new Error(`${page}: no first frame within 120 s`)), 120000);
  });
  await tab.goto(`${host.origin}/${page}`);
  const ms = await seen;
  const asked = new Set(await tab.evaluate((t) => [location.pathname, ...performance.getEntriesByType('resource')
    .filter((e) => e.startTime <= t).map((e) => new URL(e.name).pathname)], ms));
  let bytes = 0;
  for (const [path, n] of host.sent()) if (asked.has(path)) bytes += n - (before.get(path) || 0);
  await context.close();
  return { ms, bytes };
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const game = [], floor = [];
for (let i = 0; i < loads; ++i) {
  game.push(await firstFrame('index.html'));
  floor.push(await firstFrame('floor.html'));
}
await browser.close();
host.server.close();
const ms = (runs) => runs.map((r) => r.ms);
const bytes = (runs) => median(runs.map((r) => r.bytes));
console.log(`profile ${phone ? 'phone (9 Mbit/s, 150 ms RTT, CPU 4x slower)' : 'unthrottled'}`);
console.log(`game ${ms(game).join(' ')} ms, median ${median(ms(game))}; ${bytes(game)} bytes sent`);
console.log(`floor ${ms(floor).join(' ')} ms, median ${median(ms(floor))}; ${bytes(floor)} bytes sent`);
console.log(`ratio first frame ${(median(ms(game)) / median(ms(floor))).toFixed(2)}, ` +
            `download ${(bytes(game) / bytes(floor)).toFixed(2)}`);
