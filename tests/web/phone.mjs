// Where every page test plays: Debian's Chromium, headless, drawing with SwiftShader, on a
// phone held sideways with touch.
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
