// Drives an exported game page in headless Chromium (puppeteer-core).
//   node web_page_test.js persist DIR
//     loads the page twice; the counter game must print "count 1", then
//     "count 2": its files/ folder survived the reload. The first page is
//     then hidden (the player writes its settings), and the second must find
//     the settings file before its player starts.
//   node web_page_test.js replay DIR REPLAY FRAMES OUT.png [FILES]
//     runs the page's player headless on REPLAY for FRAMES frames and writes
//     the screenshot it took to OUT.png; the files in the folder FILES are put
//     into the game's files folder first (a seed for its random numbers).
//   node web_page_test.js fit DIR
//     plays the "filled" game (its whole area one colour) in a page a few
//     pixels taller than the game: every row of the game must show, none
//     covered by the player's own furniture (a status bar).
// The page is served from DIR by a static server on 127.0.0.1; a request for
// anything but its own files fails either test.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch } = require(path.join(__dirname, '../../tools/web/page_browser.js'));

function fail(text) { console.error('web test: ' + text); process.exit(1); }

// Resolves with the first console line matching `pattern`, or fails after `ms`.
function consoleLine(page, pattern, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no console line ' + pattern + ' within ' + ms + ' ms')), ms);
    page.on('console', m => {
      if (pattern.test(m.text())) { clearTimeout(timer); resolve(m.text()); }
    });
  });
}

async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.mevokReady, { timeout: 60000 });
}

async function start(page, url) {
  await load(page, url);
  await page.click('#play');
}

async function persist(page, base) {
  for (const want of ['count 1', 'count 2']) {
    const line = consoleLine(page, /^count /, 60000);
    await load(page, base + '/index.html?console');
    const settings = await page.evaluate(() =>
      FS.analyzePath(mevokGame.settings).exists ? FS.readFile(mevokGame.settings, { encoding: 'utf8' }) : '');
    if (want === 'count 2' && !/AutoLoadPage=/.test(settings)) fail('the settings were not kept: "' + settings + '"');
    await page.click('#play');
    const got = await line;
    if (got !== want) fail('expected "' + want + '", got "' + got + '"');
    // the write reached IndexedDB before the page goes
    await page.waitForFunction(() => Module.mevokSaves > 0, { timeout: 30000 });
    page.removeAllListeners('console');
    if (want !== 'count 1') break;
    const saves = await page.evaluate(() => Module.mevokSaves);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(n => Module.mevokSaves > n, { timeout: 30000 }, saves);
  }
}

async function replay(page, base, replayFile, frames, out, filesDir) {
  const text = fs.readFileSync(replayFile, 'utf8');
  const saved = {};
  if (filesDir) for (const name of fs.readdirSync(filesDir)) saved[name] = fs.readFileSync(path.join(filesDir, name), 'utf8');
  await page.evaluateOnNewDocument((text, frames, saved) => {
    window.mevokOptions = { args: ['--headless', '--frames', frames, '--input', '/replay.txt',
                                   '--screenshot', '/shot.png'], files: { '/replay.txt': text }, savedFiles: saved };
  }, text, String(frames), saved);
  await start(page, base + '/index.html');
  // The player writes the screenshot at its exit, in one stretch of code
  // that does not yield to the page.
  await page.waitForFunction(() => FS.analyzePath('/shot.png').exists, { timeout: 120000, polling: 200 });
  const bytes = await page.evaluate(() => Array.from(FS.readFile('/shot.png')));
  fs.writeFileSync(out, Buffer.from(bytes));
}

// The colours of one column of the page's screenshot, top to bottom, as
// "r,g,b" (decoded by the page itself: a PNG needs no package then).
async function screenColumn(page, x) {
  const png = Array.from(await page.screenshot());
  return page.evaluate(async (png, x) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(png)], { type: 'image/png' }));
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const d = g.getImageData(x, 0, 1, image.height).data;
    const column = [];
    for (let y = 0; y < image.height; ++y) column.push(d[y * 4] + ',' + d[y * 4 + 1] + ',' + d[y * 4 + 2]);
    return column;
  }, png, x);
}

async function fit(page, base) {
  const said = consoleLine(page, /^filled \d+x\d+$/, 60000);
  await start(page, base + '/index.html?console');
  const [width, height] = (await said).slice('filled '.length).split('x').map(Number);
  // Taller than the game by less than a status bar: the game at factor 1.
  await page.setViewport({ width: width + 40, height: height + 10 });
  let rows = 0, column = [];
  for (let tries = 0; tries < 50 && rows !== height; ++tries) {
    await new Promise(resolve => setTimeout(resolve, 100));
    column = await screenColumn(page, Math.floor((width + 40) / 3));
    const game = column[Math.floor(column.length / 2)];
    rows = column.filter(c => c === game).length;
  }
  if (rows !== height)
    fail('the page shows ' + rows + ' of the game\'s ' + height + ' rows; the column: ' +
         [...new Set(column)].join(' '));
}

(async () => {
  const [mode, dir, ...rest] = process.argv.slice(2);
  if (!mode || !dir) fail('usage: web_page_test.js persist DIR | fit DIR | replay DIR REPLAY FRAMES OUT.png');
  const server = await serve(dir);
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    page.on('pageerror', e => console.error('page error: ' + e.message));
    // The page reads only its own folder's files: every request one of them.
    const strays = [];
    page.on('response', r => {
      if (!r.url().startsWith(base + '/') || r.status() >= 400) strays.push(r.url() + ' ' + r.status());
    });
    if (mode === 'persist') await persist(page, base);
    else if (mode === 'fit') await fit(page, base);
    else if (mode === 'replay') await replay(page, base, rest[0], rest[1], rest[2], rest[3]);
    else fail('unknown mode ' + mode);
    if (strays.length) fail('requests outside the page\'s files: ' + strays.join(', '));
  } catch (e) {
    fail(e.message);
  } finally {
    await browser.close();
    server.close();
  }
})();
