// Time from opening the page to the first drawn frame, in headless chromium with a phone emulated, each
// run in a fresh browser profile (nothing cached), with when the wasm and the data had arrived.
//   node bench/web/first_frame.cjs URL [RUNS]
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const runs = Number(process.argv[3] || 5);

async function firstFrame(browser) {
  const page = await browser.newPage();
  await page.emulate(puppeteer.KnownDevices['Pixel 5']);
  const cdp = await page.createCDPSession();
  const inPage = async (expression) =>
    (await cdp.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  // Polled in the page itself, once per display frame, so the figure does not wait on the test's turns.
  await inPage(`new Promise((done) => {
    const look = () => (window.Module && Module.stateDump && Module.stateDump().frame >= 1)
                           ? (window.firstFrameAt = performance.now(), done()) : requestAnimationFrame(look);
    look();
  })`);
  const times = await cdp.send('Runtime.evaluate', {
    expression: `new Promise((done) => { const look = () => window.firstFrameAt ? done({
      frame: firstFrameAt,
      wasm: performance.getEntriesByName(new URL('prospector.wasm', location).href)[0]?.responseEnd,
      data: performance.getEntriesByName(new URL('prospector.data', location).href)[0]?.responseEnd })
      : setTimeout(look, 10); look(); })`,
    awaitPromise: true, returnByValue: true });
  await page.close();
  return times.result.value;
}

(async () => {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  for (let i = 0; i < runs; ++i) {
    const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                             headless: true, args });
    const t = await firstFrame(browser);
    console.log(`first frame ${t.frame.toFixed(0)} ms (wasm in at ${t.wasm?.toFixed(0)} ms, data at ${t.data?.toFixed(0)} ms)`);
    await browser.close();
  }
})().catch((e) => {
  console.error(`first_frame: ${e.message}`);
  process.exit(1);
});
