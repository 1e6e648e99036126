// Frames per second of level 1 played by the game's own pilot, against a blank WebGL 2 page of the same
// size in the same browser and the same minute, on an emulated phone held upright: 412x915 CSS pixels at
// a device pixel ratio of 2.625 (1082x2402 device pixels). The ratio is what the game keeps of what the
// browser can show at all; in headless chromium the GL is SwiftShader, on the CPU.
//   node bench/web/framerate.cjs URL [SECONDS] [ROUNDS]
// URL is the game's index.html. Also used by tests/web/browser_test.cjs.
const puppeteer = require('puppeteer-core');

const phone = { viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
                userAgent: puppeteer.KnownDevices['Pixel 5'].userAgent };

// Display frames a second over `seconds`, counted in the page from requestAnimationFrame.
const countFrames = (seconds) => new Promise((done) => {
  let frames = 0;
  let start = null;
  const tick = (t) => {
    if (start === null) start = t;
    else ++frames;
    if (t - start < seconds * 1000) requestAnimationFrame(tick);
    else done((1000 * frames) / (t - start));
  };
  requestAnimationFrame(tick);
});

// A canvas over the whole page at its device pixels, cleared to a new colour each frame.
const blankPage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000 }
canvas { display: block; width: 100%; height: 100% }</style><canvas></canvas><script>
const c = document.querySelector('canvas');
c.width = Math.round(innerWidth * devicePixelRatio);
c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext('webgl2');
let n = 0;
(function draw() { gl.clearColor((n++ % 60) / 60, 0.1, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(draw); })();
</script>`;

async function blankRate(browser, seconds) {
  const page = await browser.newPage();
  await page.emulate(phone);
  await page.setContent(blankPage, { waitUntil: 'load' });
  const rate = await page.evaluate(countFrames, seconds);
  await page.close();
  return rate;
}

// The game's frames a second in level 1 once its countdown is over, from the game's own frame count.
async function gameRate(browser, url, seconds) {
  const page = await browser.newPage();
  await page.emulate(phone);
  const at = new URL(url);
  at.search = '?scene=level1&autopilot';
  await page.goto(at.href, { waitUntil: 'load' });
  const state = () => page.evaluate(() => (window.Module && Module.stateDump ? Module.stateDump() : null));
  const started = Date.now();
  for (let s = await state(); !(s && s.scene === 'level1' && s.time > 5); s = await state()) {
    if (Date.now() - started > 120000) throw new Error('level 1 did not start in the browser');
    await new Promise((r) => setTimeout(r, 200));
  }
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const before = await page.evaluate(() => [Module.stateDump().frame, performance.now()]);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await page.evaluate(() => [Module.stateDump().frame, performance.now()]);
  await page.close();
  return { rate: (1000 * (after[0] - before[0])) / (after[1] - before[1]), canvas: size };
}

// The blank page before and after the game, so a change in the machine's load shows as a spread.
async function frameRates(browser, url, seconds = 5) {
  const blankBefore = await blankRate(browser, seconds);
  const game = await gameRate(browser, url, seconds);
  const blankAfter = await blankRate(browser, seconds);
  const blank = (blankBefore + blankAfter) / 2;
  return { blank, blankBefore, blankAfter, game: game.rate, canvas: game.canvas, ratio: game.rate / blank };
}

const describe = (r) =>
  `level 1 on a phone upright at DPR 2.625 (canvas ${r.canvas.join('x')}): ${r.game.toFixed(1)} fps, ` +
  `a blank WebGL page ${r.blank.toFixed(1)} fps (${r.blankBefore.toFixed(1)} before, ${r.blankAfter.toFixed(1)} after): ` +
  `ratio ${r.ratio.toFixed(2)}`;

const browserArgs = () => {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run'];
  // Chromium's sandbox cannot start as root (CI runs as root).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
};

module.exports = { frameRates, describe, browserArgs };

if (require.main === module) {
  (async () => {
    const url = process.argv[2];
    const seconds = Number(process.argv[3] || 5);
    const rounds = Number(process.argv[4] || 1);
    const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                             headless: true, args: browserArgs() });
    for (let i = 0; i < rounds; ++i) console.log(describe(await frameRates(browser, url, seconds)));
    await browser.close();
  })().catch((e) => {
    console.error(`framerate: ${e.message}`);
    process.exit(1);
  });
}
