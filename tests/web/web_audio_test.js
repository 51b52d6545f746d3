// The web player's sound in headless Chromium (puppeteer-core):
//   node web_audio_test.js DIR
// DIR is an exported page of a game that starts a sound at its first frame
// (tests/web/tone). The page is clicked in two browsers at once, one with Web
// Audio at its own rate, one at 48000 Hz (SDL then converts the player's
// 44100 Hz, as on most machines), and over the next 10 s of sound:
//   - the player's device pulls 44100 samples a second (within 1%) by the
//     page's clock, and the Web Audio clock keeps that clock (within 1%);
//   - the first sound reaches Web Audio within 0.1 s of its ring's start
//     (the game's first frame starts it), and within the device's first
//     second (the loader's hold of two seconds would come first);
//   - the player counts no underrun, and Web Audio never played past what
//     the player had handed it (a gap, when the page's thread was held).
// Then the first page is hidden behind another tab for 2 s (no display
// frames, the game stands still) and shown again: still no underrun, and the
// sound goes on.
// It prints the figures: the rates, the buffer size and latencies, and how
// long after the click the first sound was handed over and heard.
'use strict';
const path = require('path');
const { serve, launch } = require(path.join(__dirname, '../../tools/web/page_browser.js'));
const { reading, pause, startAndHear, figures } = require(path.join(__dirname, '../../tools/web/page_audio.js'));

const kRate = 44100;
const kSeconds = 10;

function fail(text) { console.error('web audio test: ' + text); process.exit(1); }

// An AudioContext at `rate` Hz, in the page before its scripts.
function audioAt(rate) {
  const Made = window.AudioContext;
  window.AudioContext = class extends Made {
    constructor(options) { super(Object.assign({ sampleRate: rate }, options)); }
  };
}

// One page over kSeconds of sound: its figures' lines and what is wrong.
async function play(page, base) {
  const clicked = await startAndHear(page, base);
  const from = await reading(page);
  await pause(kSeconds);
  const to = await reading(page);
  const { lines, pulled, audioClock, afterRing } = figures(from, to, clicked);
  const wrong = [];
  if (to.state !== 'running') wrong.push('the audio context is ' + to.state);
  if (Math.abs(pulled / kRate - 1) > 0.01) wrong.push(`the device pulled ${pulled.toFixed(0)} samples a second, not ${kRate}`);
  if (Math.abs(audioClock - 1) > 0.01) wrong.push('the Web Audio clock does not run at the page\'s');
  if (afterRing >= kRate / 10) wrong.push(`the first sound came ${afterRing} samples after its ring started`);
  if (to.player.firstSoundAt >= kRate) wrong.push(`the first sound came after ${to.player.firstSoundAt} samples of the device`);
  if (to.player.underruns !== 0) wrong.push(to.player.underruns + ' underruns');
  if (to.gaps !== 0) wrong.push(to.gaps + ' gaps in what Web Audio played');
  return { to, lines, wrong };
}

// The page at the browser's rate, then hidden and shown again.
async function playAndHide(browser, base) {
  const page = await browser.newPage();
  const run = await play(page, base);
  const other = await browser.newPage();
  await other.bringToFront();
  await pause(2);
  const hidden = await reading(page);
  await page.bringToFront();
  await pause(1);
  const back = await reading(page);
  const underruns = back.player.underruns - run.to.player.underruns, gaps = back.gaps - run.to.gaps;
  run.lines.push(`hidden 2 s: ${hidden.player.samplesOut - run.to.player.samplesOut} samples out, ` +
                 `shown 1 s: ${back.player.samplesOut - hidden.player.samplesOut}; underruns ${underruns}, gaps ${gaps}`);
  if (underruns !== 0 || gaps !== 0) run.wrong.push('underruns or gaps while the page was hidden');
  if (back.player.samplesOut - hidden.player.samplesOut < kRate / 2) run.wrong.push('the sound did not go on when the page was shown again');
  return run;
}

async function playAt48000(browser, base) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(audioAt, 48000);
  return play(page, base);
}

(async () => {
  const dir = process.argv[2];
  if (!dir) fail('usage: web_audio_test.js DIR');
  const server = await serve(dir);
  const base = 'http://127.0.0.1:' + server.address().port;
  // One browser each, at the same time: a page behind another is hidden.
  const browsers = await Promise.all([launch(), launch()]);
  try {
    const runs = await Promise.all([playAndHide(browsers[0], base), playAt48000(browsers[1], base)]);
    runs.forEach(run => run.lines.forEach(line => console.log(line)));
    const wrong = runs.flatMap(run => run.wrong);
    if (wrong.length) fail(wrong.join('; '));
  } catch (e) {
    fail(e.message);
  } finally {
    await Promise.all(browsers.map(browser => browser.close()));
    server.close();
  }
})();
