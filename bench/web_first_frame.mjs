// The page's first presented frame beside the floor's, in Debian's Chromium, headless, on a
// phone's landscape screen (844x390 at a pixel ratio of 3): each page's own "first frame at N
// ms" line (performance.now() at its first present), loads taken in turn, medians printed.
// Usage: node bench/web_first_frame.mjs WEB_DIR [LOADS]   (WEB_DIR: build/web, as
// scripts/web.sh --no-serve builds it; LOADS: 5 unless given; playwright-core is the browser
// test's, installed by scripts/web_test.sh)
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { serve } from '../tests/web/serve.mjs';

const { chromium } = createRequire(new URL('../tests/web/package.json', import.meta.url))('playwright-core');

const webDir = resolve(process.argv[2] || 'build/web');
const loads = Number(process.argv[3] || 5);
const { origin, server } = await serve(webDir);
const browser = await chromium.launch({
  executablePath: process.env.PW_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox'],
});

// One load of PAGE in a fresh context: milliseconds to its first frame.
async function firstFrame(page) {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const tab = await context.newPage();
  const seen = new Promise((ok, no) => {
    tab.on('console', (m) => {
      const match = /^first frame at (\d+) ms/.exec(m.text());
      if (match) ok(Number(match[1]));
    });
    setTimeout(() => no(new Error(`${page}: no first frame within 60 s`)), 60000);
  });
  await tab.goto(`${origin}/${page}`);
  const ms = await seen;
  await context.close();
  return ms;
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
server.close();
console.log(`game ${game.join(' ')} ms, median ${median(game)}`);
console.log(`floor ${floor.join(' ')} ms, median ${median(floor)}`);
console.log(`ratio ${(median(game) / median(floor)).toFixed(2)}`);
