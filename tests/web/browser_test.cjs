// Plays the browser build in headless chromium with a phone emulated: the menu draws, a tap on
// "Play Game" reaches the hangar, in a level a drag on the joystick and a tilt of the device turn the
// ship and the fire button wins gold, the level ends at its results and banks them, the screens follow
// the phone as it turns, and saved progress survives a reload. Then: a purchase survives a reload and a
// tab closed right after it, the game starts offline, a Japanese browser gets Japanese, a damaged store
// starts with a notice, the game survives losing its WebGL context and goes on once it is back, and the
// page reports no errors. Last it prints the frame rate of level 1 against a blank WebGL page (a figure,
// not a check: the machine may be shared). Screenshots go to SHOT_DIR.
//   node tests/web/browser_test.cjs URL SHOT_DIR
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const path = require('path');
const { frameRates, describe, browserArgs } = require('../../bench/web/framerate.cjs');

const url = process.argv[2];
const shots = process.argv[3] || '.';
const phone = puppeteer.KnownDevices['Pixel 5'];
const phoneLandscape = puppeteer.KnownDevices['Pixel 5 landscape'];
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

// Runs fn(...args) in the page. Unlike page.evaluate() it is no user gesture, so the page's autoplay
// and motion rules see only the test's touches.
const sessions = new Map();
async function inPage(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.target().createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true, userGesture: false });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

const dumpIn = (page) =>
  inPage(page, () => (window.Module && Module.stateDump ? Module.stateDump() : null)).catch(() => null);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The first state that passes `test`, or null once the game has played `seconds` more of its own time,
// or when no frame came for a minute (also while the page loads). Waits count the game's time, not the
// clock's: a loaded machine draws fewer frames a second in software.
async function waitFor(page, test, seconds) {
  let start = null;
  let lastFrame = -1;
  let lastChange = Date.now();
  for (;;) {
    const state = await dumpIn(page);
    if (state && test(state)) return state;
    if (state) {
      if (start === null || state.time < start) start = state.time;
      if (state.frame !== lastFrame) {
        lastFrame = state.frame;
        lastChange = Date.now();
      }
      if (state.time - start > seconds) return null;
    }
    if (Date.now() - lastChange > 60000) return null;
    await sleep(100);
  }
}

// Stops the run: what follows depends on the state that did not come.
async function expectState(page, test, seconds, what) {
  const state = await waitFor(page, test, seconds);
  if (!state) throw new Error(`timed out waiting for ${what} (last scene: ${(await dumpIn(page))?.scene})`);
  return state;
}

// Returns once the game has run a frame after now.
async function nextFrame(page) {
  const now = (await dumpIn(page)).frame;
  await expectState(page, (s) => s.frame > now, 1, 'a frame');
}

// The GUI draws of a state (rects in screen points: x, y, w, h) with this text or style.
const draws = (state, key) =>
  state.gui.filter((d) => d.text.trim() === key || d.style === key || d.texture === key);
const centre = (d) => ({ x: d.rect[0] + d.rect[2] / 2, y: d.rect[1] + d.rect[3] / 2 });
// True when the draws with this key lie on the screen.
const fitsScreen = (s, key) => {
  const found = draws(s, key);
  return found.length > 0 && found.every((d) => d.rect[0] >= -1 && d.rect[1] >= -1 &&
                                                d.rect[0] + d.rect[2] <= s.screen[0] + 1 &&
                                                d.rect[1] + d.rect[3] <= s.screen[1] + 1);
};
const objectNamed = (state, name) => state.objects.find((o) => o.name === name);
// The ship's heading in degrees, and a change of heading folded into (-180, 180].
const heading = (state) => objectNamed(state, 'ship').rotation[1];
const turned = (from, to) => ((((to - from) % 360) + 540) % 360) - 180;

async function tap(page, state, key) {
  const [d] = draws(state, key);
  if (!d) throw new Error(`no "${key}" on the ${state.scene} screen`);
  const at = centre(d);
  await page.touchscreen.tap(at.x, at.y);
}

// Shares of a screenshot's pixels, counted by the page's own image decoder: `lit` (not the dark
// backdrop), and `bright` within a rect (text).
async function pixels(page, file, rect) {
  const png = fs.readFileSync(file).toString('base64');
  return inPage(page, async (b64, r) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const scale = img.width / window.innerWidth;
    const [x0, y0, x1, y1] = [r[0], r[1], r[0] + r[2], r[1] + r[3]].map((v) => Math.round(v * scale));
    let lit = 0;
    let bright = 0;
    let inRect = 0;
    for (let y = 0; y < c.height; ++y)
      for (let x = 0; x < c.width; ++x) {
        const i = 4 * (y * c.width + x);
        const sum = px[i] + px[i + 1] + px[i + 2];
        if (sum > 60) ++lit;
        if (x >= x0 && x < x1 && y >= y0 && y < y1) {
          ++inRect;
          if (sum > 3 * 180) ++bright;
        }
      }
    return { lit: lit / (c.width * c.height), bright: bright / Math.max(inRect, 1) };
  }, png, rect);
}

async function screenshot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return file;
}

// The screen the game sees is the emulated phone's, in CSS pixels.
const screenIs = (s, device) => s.screen[0] === device.viewport.width && s.screen[1] === device.viewport.height;

// Turns the phone, lets the game see the new screen, takes a screenshot and turns it back. The state
// in landscape once it passes `test`, or null.
async function landscapeShot(page, name, test) {
  await page.emulate(phoneLandscape);
  const state = await waitFor(page, (s) => screenIs(s, phoneLandscape) && test(s), 2);
  await screenshot(page, name);
  await page.emulate(phone);
  await expectState(page, (s) => screenIs(s, phone), 2, 'the game to see the phone upright again');
  return state;
}

async function setMotion(cdp, x, y, z) {
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x, y, z } } });
}

// Touch points through the DevTools protocol, one move a frame, so the drag moves over several frames.
async function drag(page, cdp, from, dx, steps) {
  const point = (i) => [{ x: from.x + (dx * i) / steps, y: from.y }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; ++i) {
    await nextFrame(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i) });
  }
  await nextFrame(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The saved progress once IndexedDB has it: every change starts a write-back at once, so once none is
// under way or due.
async function progressSaved(page) {
  const t0 = Date.now();
  while (await inPage(page, () => Module.savingProgress()))
    if (Date.now() - t0 > 60000) throw new Error('the progress was not written to IndexedDB');
    else await sleep(100);
  return (await dumpIn(page)).prefs;
}

// The progress file's entry in the saved files' copy in localStorage (see dist/web/pre.js) replaced by
// `text`, newer than the store's, from a page of the site that is not the game (so no page of the game
// is open to write the copy as it hides).
const SAVES_COPY = 'prospector-saves';
async function editProgressCopy(browser, url, text) {
  const page = await browser.newPage();
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate((key, data) => {
    const copy = JSON.parse(localStorage.getItem(key));
    const file = Object.keys(copy).find((p) => p.endsWith('/prefs.json'));
    copy[file] = { mtime: Date.now(), data };
    localStorage.setItem(key, JSON.stringify(copy));
  }, SAVES_COPY, Buffer.from(text).toString('base64'));
  await page.close();
}

const errors = [];
// A page of the phone with the test's error watch.
async function phonePage(browser) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console.error: ${m.text()}`);
    if (process.env.VERBOSE) console.log(`[${m.type()}] ${m.text()}`);
  });
  await page.emulate(phone);
  return page;
}
const gameErrors = (s) => s.log.filter((l) => l.level === 'error').map((l) => `game: ${l.text}`);

// Buys a level in the level select: its tile, then the dialog's "OK"; returns once the game ran the
// frame that bought it, so the next step comes right after the purchase.
async function buyLevel(page, level) {
  let state = await expectState(page, (s) => s.scene === 'sections' && draws(s, `level_${level}`).length > 0, 5,
                                'the level select');
  await tap(page, state, `level_${level}`);
  state = await expectState(page, (s) => draws(s, 'OK').length > 0, 5, 'the unlock dialog');
  await tap(page, state, 'OK');
  return expectState(page, (s) => s.prefs.levelNumber === level, 2, `level ${level} bought`);
}

// Taps through the menus from the main menu to the level select.
async function toLevelSelect(page) {
  let state = await expectState(page, (s) => draws(s, 'Play Game').length > 0, 5, 'the main menu');
  await tap(page, state, 'Play Game');
  state = await expectState(page, (s) => s.scene === 'shipselect' && draws(s, 'Play').length > 0, 5, 'the hangar');
  await tap(page, state, 'Play');
  return expectState(page, (s) => s.scene === 'sections', 5, 'the level select');
}

(async () => {
  // Chromium's own autoplay rule holds, as on a phone: sound starts only after a touch.
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: browserArgs() });
  let page = await phonePage(browser);
  const cdp = await page.createCDPSession();
  // The sensor override must exist before the page listens for device motion. Held upright.
  await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer' });
  await setMotion(cdp, 0, 9.81, 0);

  await page.goto(url, { waitUntil: 'load' });
  await expectState(page, (s) => s.frame >= 1, 1, 'the first frame');
  const firstFrameMs = await inPage(page, () => performance.now());
  console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page was opened`);

  // A first visit calibrates the tilt axis: held upright, the device's x axis is the level one.
  let state = await expectState(page, (s) => s.scene === 'calibration', 1, 'the calibration of a first visit');
  state = await expectState(page, (s) => s.scene === 'entrance', 60, 'the calibration to finish');
  check(state.prefs.XorY === 1, `the calibration in the browser keeps the x axis (XorY ${state.prefs.XorY})`);
  const bankBefore = state.prefs.totalGolds;

  state = await expectState(page, (s) => draws(s, 'Play Game').length > 0, 5, 'the main menu');
  const play = draws(state, 'Play Game')[0];
  const menu = await pixels(page, await screenshot(page, 'menu-portrait.png'), play.rect);
  check(menu.lit > 0.05 && menu.bright > 0.002,
        `the menu draws (${(100 * menu.lit).toFixed(1)}% of the screen lit, ` +
        `${(100 * menu.bright).toFixed(1)}% of "Play Game" bright)`);
  const turnedMenu = await landscapeShot(page, 'menu-landscape.png', (s) => fitsScreen(s, 'Play Game'));
  check(!!turnedMenu, 'the menu follows the phone into landscape');

  const audio = () => inPage(page, () => (Module.SDL2?.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const audioBefore = await audio();
  await tap(page, await dumpIn(page), 'Play Game');
  state = await waitFor(page, (s) => s.scene === 'shipselect' && draws(s, 'Play').length > 0, 5);
  check(!!state, `a tap on "Play Game" reaches the hangar (${(await dumpIn(page)).scene})`);
  const audioAfter = await audio();
  check(audioBefore === 'suspended' && audioAfter === 'running', `the first touch starts the sound (audio ${audioBefore}, then ${audioAfter})`);

  // The hangar's "Play" opens the level select, and its first level is open.
  await tap(page, state, 'Play');
  state = await expectState(page, (s) => s.scene === 'sections' && draws(s, 'level_1').length > 0, 5,
                        'the level select');
  await tap(page, state, 'level_1');
  state = await expectState(page, (s) => s.scene === 'level1' && draws(s, 'hud_countdown').length === 0 &&
                                     draws(s, 'ctl_ring').length > 0, 10, 'level 1 after its countdown');

  // A drag to the right across the stick turns the ship.
  const start = heading(state);
  await drag(page, cdp, centre(draws(state, 'ctl_ring')[0]), 12, 4);
  state = await dumpIn(page);
  const byStick = turned(start, heading(state));
  check(Math.abs(byStick) > 2, `a drag on the joystick turns the ship (${byStick.toFixed(1)} degrees)`);

  // Tilted to the right about the axis the calibration chose (the right edge down, so "up" leans to
  // the device's left: x below zero), the ship turns as the drag to the right turned it.
  const beforeTilt = heading(state);
  await setMotion(cdp, -4, 8.9, 0);
  state = await waitFor(page, (s) => Math.abs(turned(beforeTilt, heading(s))) > 5, 3);
  await setMotion(cdp, 0, 9.81, 0);
  const byTilt = state ? turned(beforeTilt, heading(state)) : 0;
  check(Math.sign(byTilt) === Math.sign(byStick) && Math.abs(byTilt) > 5,
        `a tilt to the right steers the ship the way the drag did (${byTilt.toFixed(1)} degrees)`);
  await screenshot(page, 'level-portrait.png');
  const turnedLevel = await landscapeShot(page, 'level-landscape.png', (s) => fitsScreen(s, 'ctl_fire'));
  check(!!turnedLevel, 'the touch controls follow the phone into landscape');

  // The fire button held while the ship turns under a tilt: beams sweep the field and hit targets.
  state = await dumpIn(page);
  const fire = centre(draws(state, 'ctl_fire')[0]);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [fire] });
  await setMotion(cdp, -3, 9.3, 0);
  await waitFor(page, (s) => s.gui.some((d) => d.text.startsWith('=')), 40);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await setMotion(cdp, 0, 9.81, 0);

  // The level ends when its clock runs out; the results count up to the total and bank it.
  state = await expectState(page, (s) => s.gui.some((d) => d.text.startsWith('=')) && s.prefs.totalGolds !== bankBefore,
                            90, 'the results of level 1 to bank their total');
  const total = state.gui.find((d) => d.text.startsWith('=')).text.slice(1);
  check(state.prefs.totalGolds > bankBefore && String(state.prefs.totalGolds) === total,
        `the results bank the total (${bankBefore} before, ${state.prefs.totalGolds} after, the results say ${total})`);
  await screenshot(page, 'results-portrait.png');
  const turnedResults = await landscapeShot(page, 'results-landscape.png', (s) => fitsScreen(s, 'Replay'));
  check(!!turnedResults, 'the results follow the phone into landscape');

  // After a reload the calibration is not asked again and the progress is what it was.
  const saved = await progressSaved(page);
  errors.push(...gameErrors(await dumpIn(page)));
  await page.reload({ waitUntil: 'load' });
  state = await expectState(page, (s) => s.frame > 2, 1, 'the first frames after a reload');
  check(state.scene === 'entrance' && JSON.stringify(state.prefs) === JSON.stringify(saved),
        `saved progress survives a reload (scene ${state.scene}, ${JSON.stringify(state.prefs)})`);
  errors.push(...gameErrors(state));

  // A bank of 20000 put in the store's copy, newer than the store: the game starts with it.
  const rich = { ...saved, totalGolds: 20000 };
  await page.close();
  await editProgressCopy(browser, url, JSON.stringify(rich));
  page = await phonePage(browser);
  await page.goto(url, { waitUntil: 'load' });
  state = await expectState(page, (s) => s.frame > 2, 1, 'the first frames with the copy');
  check(state.prefs.totalGolds === 20000, `the newer copy in localStorage wins at the start (${state.prefs.totalGolds} gold)`);

  // Bought, then reloaded at once; bought again, then the tab closed at once.
  await toLevelSelect(page);
  await buyLevel(page, 2);
  await page.reload({ waitUntil: 'load' });
  state = await expectState(page, (s) => s.frame > 2, 1, 'the first frames after the purchase');
  check(state.prefs.levelNumber === 2 && state.prefs.totalGolds === 17500,
        `a purchase survives a reload right after it (level ${state.prefs.levelNumber}, ${state.prefs.totalGolds} gold)`);
  await toLevelSelect(page);
  await buyLevel(page, 3);
  errors.push(...gameErrors(await dumpIn(page)));
  await page.close();
  page = await phonePage(browser);
  await page.goto(url, { waitUntil: 'load' });
  state = await expectState(page, (s) => s.frame > 2, 1, 'the first frames after the tab was closed');
  check(state.prefs.levelNumber === 3 && state.prefs.totalGolds === 12500,
        `a purchase survives the tab closed right after it (level ${state.prefs.levelNumber}, ${state.prefs.totalGolds} gold)`);

  // Offline, the service worker serves the game it keeps.
  const controlled = await inPage(page, async () => {
    await navigator.serviceWorker.ready;
    return !!navigator.serviceWorker.controller;
  });
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  state = await waitFor(page, (s) => s.frame > 2, 1);
  check(controlled && !!state && state.scene === 'entrance', `the game starts offline (${state?.scene})`);
  await page.setOfflineMode(false);

  // The context lost: the game pauses, keeps its state and draws again once it is back.
  state = await expectState(page, (s) => s.frame > 2, 1, 'a frame');
  await inPage(page, () => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await sleep(1000);
  const lost = await dumpIn(page);
  await sleep(500);
  const stillLost = await dumpIn(page);
  const message = await inPage(page, () => !document.getElementById('panel').classList.contains('hidden'));
  await screenshot(page, 'context-lost.png');
  await inPage(page, () => window.loseContext.restoreContext());
  state = await waitFor(page, (s) => s.frame > stillLost.frame + 5, 2);
  const back = await inPage(page, () => document.getElementById('panel').classList.contains('hidden'));
  const restored = state && (await pixels(page, await screenshot(page, 'context-restored.png'), [0, 0, 1, 1]));
  check(stillLost.frame === lost.frame && message && !!state && back && state.scene === lost.scene &&
        restored.lit > 0.05,
        `the game pauses while the WebGL context is lost and draws again once it is back ` +
        `(${lost.frame} then ${stillLost.frame} frames while lost, ${state?.frame} after; ` +
        `${restored ? (100 * restored.lit).toFixed(1) : 0}% lit)`);
  errors.push(...gameErrors(await dumpIn(page)));

  // The browser's language decides the texts.
  await page.close();
  page = await phonePage(browser);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' });
    Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'ja'] });
  });
  await page.goto(url, { waitUntil: 'load' });
  state = await expectState(page, (s) => s.scene === 'entrance' && s.gui.length > 0, 5, 'the menu in Japanese');
  const japanese = state.gui.filter((d) => /[\u3040-\u30ff\u4e00-\u9fff]/.test(d.text)).map((d) => d.text);
  check(state.language === 'Japanese' && japanese.length > 0,
        `a browser in ja-JP shows Japanese (${state.language}: ${japanese.slice(0, 3).join(', ')})`);
  await screenshot(page, 'menu-japanese.png');
  errors.push(...gameErrors(state));


  // A damaged progress file: the game starts afresh and says so.
  await page.close();
  await editProgressCopy(browser, url, '{"totalGolds": ');
  page = await phonePage(browser);
  await page.goto(url, { waitUntil: 'load' });
  state = await expectState(page, (s) => s.frame > 2, 1, 'the first frames with a damaged store');
  const notice = state.gui.find((d) => d.text.startsWith('Saved progress was damaged'));
  check(!!notice, `a damaged store starts with a notice (${notice ? `"${notice.text}"` : 'none'})`);
  await screenshot(page, 'damaged-store.png');
  errors.push(...gameErrors(state).filter((e) => !/prefs\.json/.test(e)));
  await page.close();

  if (errors.length) console.log(errors.join('\n'));
  check(errors.length === 0, 'the page and the game report no errors');

  console.log(describe(await frameRates(browser, url)));
  await browser.close();
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
})().catch((e) => {
  console.error(`browser test: ${e.message}`);
  process.exit(1);
});
