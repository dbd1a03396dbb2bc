// What the player meets after the page's first frame, in Debian's Chromium, headless, on a
// phone's landscape screen (844x390 at a pixel ratio of 3, touch), each load in a fresh context:
// - the long tasks (over 50 ms, Chromium's own Long Tasks timing) from the first frame on;
// - a tap on the menu's first level sent as soon as the first frame is on screen (or --tap-at MS
//   after it): how long the
//   page took to start handling it (the Event Timing of its pointerdown: processingStart less
//   the time it came in), and how long until the level was loaded (which also waits for the
//   levels' files, fetched after the first frame);
// - without a tap, when the menu's pictures were all whole (the game's "pictures whole at N ms").
// Medians of each figure over the loads. --phone: Chromium's throttling of a mid-range phone, as
// bench/web_first_frame.mjs (9 Mbit/s, 150 ms round trip, CPU four times slower).
// Usage: node bench/web_after_first_frame.mjs WEB_DIR [LOADS] [--phone] [--tap-at MS]
import { resolve } from 'node:path';
import { serve } from '../scripts/web_serve.mjs';
import { kPhone, launchChromium, slowLikeAPhone } from '../tests/web/phone.mjs';

const args = process.argv.slice(2);
const phone = args.includes('--phone');
const at = args.indexOf('--tap-at');
const tapAt = at >= 0 ? Number(args.splice(at, 2)[1]) : 0;
const [dir, count] = args.filter((a) => a !== '--phone');
const webDir = resolve(dir || 'build/web');
const loads = Number(count || 3);
const host = await serve(webDir);
const browser = await launchChromium();
const kFirstLevel = { x: 422, y: 195 - 20 * 390 / 1080 };  // the menu's first button

// One load; with `tap`, the first level tapped at the first frame.
async function load(tap) {
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  await context.addInitScript(() => {
    window.bench = { long: [], input: [] };
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.bench.long.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (e.name === 'pointerdown') window.bench.input.push([e.startTime, e.processingStart]);
    }).observe({ type: 'event', buffered: true, durationThreshold: 16 });
  });
  const tab = await context.newPage();
  if (phone) await slowLikeAPhone(context, tab);
  const seen = {};
  const line = (pattern, name) => new Promise((ok) => tab.on('console', (m) => {
    const match = pattern.exec(m.text());
    if (match && !(name in seen)) ok(seen[name] = Number(match[1] ?? 0));
  }));
  const first = line(/^first frame at (\d+) ms/, 'first');
  const whole = line(/^pictures whole at (\d+) ms/, 'whole');
  const level = line(/^scene youxi loaded/, 'level');
  await tab.goto(`${host.origin}/index.html`);
  await first;
  let levelAt = null;
  if (tap) {
    if (tapAt) await tab.waitForTimeout(tapAt);
    await tab.touchscreen.tap(kFirstLevel.x, kFirstLevel.y);
    await Promise.race([level, new Promise((ok) => setTimeout(ok, 60000))]);
    levelAt = await tab.evaluate(() => performance.now());
  } else {
    await Promise.race([whole, new Promise((ok) => setTimeout(ok, 60000))]);
  }
  await tab.waitForTimeout(phone ? 3000 : 1000);
  const b = await tab.evaluate(() => window.bench);
  await context.close();
  const after = b.long.filter(([start]) => start >= seen.first - 1);
  const r = { first: seen.first, long: after.map(([, d]) => Math.round(d)) };
  if (tap && b.input.length) {
    const [start, processing] = b.input[0];
    r.inputDelay = Math.round(processing - start);
    r.toLevel = seen.level !== undefined ? Math.round(levelAt - start) : null;
  }
  if (!tap) r.whole = seen.whole ?? null;
  return r;
}

const median = (v) => {
  const s = v.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
  if (!s.length) return null;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const still = [], tapped = [];
for (let i = 0; i < loads; ++i) {
  still.push(await load(false));
  tapped.push(await load(true));
}
await browser.close();
host.server.close();
console.log(`profile ${phone ? 'phone (9 Mbit/s, 150 ms RTT, CPU 4x slower)' : 'unthrottled'}`);
for (const r of still)
  console.log(`still: first frame ${r.first} ms, long tasks after it [${r.long.join(' ')}] ms, pictures whole at ${r.whole} ms`);
for (const r of tapped)
  console.log(`tap ${tapAt} ms after the first frame: input delay ${r.inputDelay} ms, level loaded ${r.toLevel} ms after the tap, long tasks [${r.long.join(' ')}] ms`);
const longest = (runs) => median(runs.map((r) => Math.max(0, ...r.long)));
const total = (runs) => median(runs.map((r) => r.long.reduce((a, d) => a + d, 0)));
console.log(`medians: longest task after the first frame ${longest(still)} ms (still), ${longest(tapped)} ms (tapped); ` +
            `long tasks in all ${total(still)} / ${total(tapped)} ms; ` +
            `menu whole ${median(still.map((r) => r.whole && r.whole - r.first))} ms after the first frame; ` +
            `tap: input delay ${median(tapped.map((r) => r.inputDelay))} ms, level loaded ${median(tapped.map((r) => r.toLevel))} ms after it`);
