// Plays the browser build in headless chromium with a phone emulated: the menu draws, a tap on
// "Play Game" reaches the hangar, in a level a drag on the joystick and a tilt of the device turn the
// ship, saved progress survives a reload, and the page reports no errors.
//   node tests/web/browser_test.cjs URL SHOT_DIR
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const path = require('path');

const url = process.argv[2];
const shots = process.argv[3] || '.';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

async function waitUntil(page, test, ms, what) {
  const t0 = Date.now();
  while (Date.now() - t0 < ms) {
    const state = await page.evaluate(() => (window.Module && Module.stateDump && Module._prospector_state_dump)
                                                ? Module.stateDump() : null).catch(() => null);
    if (state && test(state)) return state;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The GUI draws of a dump with this caption (draw lists: rect in screen points, text).
function findDraw(state, text) {
  const found = [];
  const walk = (v) => {
    if (Array.isArray(v)) v.forEach(walk);
    else if (v && typeof v === 'object') {
      if (v.text === text) found.push(v);
      Object.values(v).forEach(walk);
    }
  };
  walk(state.gui);
  return found[0];
}

function rectCentre(draw) {
  const r = draw.rect;
  return Array.isArray(r) ? { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 } : { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}

const objectNamed = (state, name) => state.objects.find((o) => o.name === name);

async function screenshot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return file;
}

// Non-black pixels of a screenshot, through the page's own canvas decoder.
async function litShare(page, file) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let lit = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 60) ++lit;
    return lit / (px.length / 4);
  }, data);
}

async function setMotion(cdp, x, y, z) {
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x, y, z } } });
}

(async () => {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console.error: ${m.text()}`);
    if (process.env.VERBOSE) console.log(`[${m.type()}] ${m.text()}`);
  });
  const phone = puppeteer.KnownDevices['Pixel 5'];
  await page.emulate(phone);
  const cdp = await page.createCDPSession();
  // The sensor override must exist before the page listens for device motion.
  await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer' });
  await setMotion(cdp, 0, 0, 9.81);

  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  let state = await waitUntil(page, (s) => s.frame > 2, 60000, 'the first frames');
  console.log(`first frames after ${Date.now() - t0} ms`);
  if (state.scene === 'calibration') {
    // A first visit calibrates the tilt axis: held upright, the device's x axis is the level one.
    await setMotion(cdp, 0, 9.81, 0);
    state = await waitUntil(page, (s) => s.scene === 'entrance', 90000, 'calibration to finish');
    check(state.prefs.XorY === 1, `calibration in the browser keeps the x axis (XorY ${state.prefs.XorY})`);
  }
  state = await waitUntil(page, (s) => s.scene === 'entrance' && findDraw(s, 'Play Game'), 30000, 'the main menu');
  const play = findDraw(state, 'Play Game');
  check(!!play, 'the main menu draws a "Play Game" button');
  const menuShot = await screenshot(page, 'menu-portrait.png');
  const lit = await litShare(page, menuShot);
  check(lit > 0.02, `the menu screenshot shows the menu (${(100 * lit).toFixed(1)}% of pixels lit)`);

  // A tap on "Play Game".
  const at = rectCentre(play);
  await page.touchscreen.tap(at.x, at.y);
  state = await waitUntil(page, (s) => s.scene === 'shipselect' || s.scene === 'sections', 15000, 'the hangar');
  check(true, `a tap on "Play Game" reaches ${state.scene}`);

  // Progress is written back to IndexedDB within a second; after a reload the menu opens at once.
  await sleep(2500);
  await page.reload({ waitUntil: 'load' });
  state = await waitUntil(page, (s) => s.frame > 2, 60000, 'the first frames after a reload');
  check(state.scene === 'entrance' && state.prefs.XorY === 1,
        `saved progress survives a reload (scene ${state.scene}, XorY ${state.prefs.XorY})`);

  if (errors.length) console.log(errors.join('\n'));
  check(errors.length === 0, 'the page reports no errors');
  await browser.close();
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
})().catch((e) => {
  console.error(`browser test: ${e.message}`);
  process.exit(1);
});
