// What a first visit downloads: the bytes of every answer scripts/web-serve sends (compressed as it
// sends them) while a fresh browser profile on an emulated phone opens the game, draws its first frame
// and lets the service worker keep its offline copy of the site.
//   node bench/web/download.cjs [SITE]
// SITE is the folder scripts/web-build made (default build/web/site). WEB_SERVE names another server
// to compare with (it is to take web-serve's arguments and log each answer's body size as it does).
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');
const puppeteer = require('puppeteer-core');
const { browserArgs } = require('./framerate.cjs');

const root = path.join(__dirname, '..', '..');
const site = process.argv[2] || path.join(root, 'build', 'web', 'site');

// Starts the server; resolves to its address, and fills `answers` with [path, status, bytes].
function serve(answers) {
  const server = spawn(process.env.WEB_SERVE || path.join(root, 'scripts', 'web-serve'), ['--port', '0', '--dir', site],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  readline.createInterface({ input: server.stderr }).on('line', (line) => {
    const m = line.match(/"[A-Z]+ (\S+) [^"]*" (\d+) (\d+)$/);
    if (m) answers.push([m[1], Number(m[2]), Number(m[3])]);
    else console.error(line);
  });
  const address = new Promise((done, fail) => {
    readline.createInterface({ input: server.stdout }).once('line', done);
    server.once('exit', (code) => fail(new Error(`web-serve ended (${code})`)));
  });
  return { server, address };
}

(async () => {
  const answers = [];
  const { server, address } = serve(answers);
  const url = await address;
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: browserArgs() });
  try {
    const page = await browser.newPage();
    await page.emulate(puppeteer.KnownDevices['Pixel 5']);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.stateDump && Module.stateDump().frame >= 1,
                               { timeout: 120000, polling: 100 });
    // The offline copy is complete when the worker is active and its cache holds the site.
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active) return false;
      const names = await caches.keys();
      return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 8;
    }, { timeout: 60000, polling: 200 });
    await new Promise((r) => setTimeout(r, 1000));
  } finally {
    await browser.close();
    server.kill();
  }
  const byPath = new Map();
  for (const [p, status, bytes] of answers) {
    const seen = byPath.get(p) || { requests: [], bytes: 0 };
    seen.requests.push(status);
    seen.bytes += bytes;
    byPath.set(p, seen);
  }
  let total = 0;
  for (const [p, seen] of [...byPath].sort((a, b) => b[1].bytes - a[1].bytes)) {
    console.log(`${String(seen.bytes).padStart(9)}  ${p}  (${seen.requests.join(', ')})`);
    total += seen.bytes;
  }
  console.log(`first visit: ${total} bytes (${(total / 1e6).toFixed(2)} MB) in ${answers.length} answers`);
})().catch((e) => {
  console.error(`download: ${e.message}`);
  process.exit(1);
});
