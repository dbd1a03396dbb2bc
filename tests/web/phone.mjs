// Where every page test and page benchmark plays: Debian's Chromium, headless, drawing with
// SwiftShader, on a phone held sideways with touch; and a mid-range phone's network and CPU.
import { chromium } from 'playwright-core';

export const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true,
                        isMobile: true };

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.PW_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox'],
  });
}

// A mid-range phone for `tab`: 9 Mbit/s each way, a 150 ms round trip, the CPU four times slower.
export async function slowLikeAPhone(context, tab) {
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}
