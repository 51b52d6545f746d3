// The web player's sound in headless Chromium (puppeteer-core):
//   node web_audio_test.js DIR
// DIR is an exported page of a game that starts a sound at its first frame
// (tests/web/tone). The page is clicked, and over the next 10 s of sound:
//   - the player's device pulls 44100 samples a second (within 1%) by the
//     page's clock, and the Web Audio clock keeps that clock (within 1%);
//   - the first sound reaches Web Audio within 0.1 s of its ring's start
//     (the game's first frame starts it), and within the device's first
//     second (the loader's hold of two seconds would come first);
//   - the player counts no underrun, and no buffer reaches Web Audio after
//     the time it was to be played at.
// Then the page is hidden behind another tab for 2 s (no display frames, the
// game stands still) and shown again: still no underrun, and the sound goes on.
// It prints the figures: the rates, the buffer size and latencies, and how
// long after the click the first sound was handed over and heard.
'use strict';
const path = require('path');
const { serve, launch } = require(path.join(__dirname, '../../tools/web/page_browser.js'));

const kRate = 44100;
const kSeconds = 10;

function fail(text) { console.error('web audio test: ' + text); process.exit(1); }

// In the page before its scripts: watches the ScriptProcessorNode that SDL
// plays through, after SDL's handler has filled each buffer.
function watchWebAudio() {
  const watch = window.mevokAudioWatch = { buffers: 0, late: 0, first: null };
  const make = AudioContext.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args), context = this;
    watch.context = context;
    watch.node = node;
    Object.defineProperty(node, 'onaudioprocess', {
      get() { return handler.get.call(node); },
      set(fill) {
        handler.set.call(node, function (e) {
          fill.call(this, e);
          watch.buffers++;
          // Handed over after its time: Web Audio played a gap instead.
          if (watch.first && e.playbackTime < context.currentTime) watch.late++;
          if (watch.first) return;
          // The player's 16-bit samples as floats; an empty ring holds 128.
          const at = e.outputBuffer.getChannelData(0).findIndex(v => Math.abs(v) > 128.5 / 32768);
          if (at < 0) return;
          const ahead = e.playbackTime + at / context.sampleRate - context.currentTime;
          watch.first = { handed: performance.now(), heard: performance.now() + 1000 * (ahead + (context.outputLatency || 0)) };
        });
      },
    });
    return node;
  };
}

// The player's counts (Module.mevokAudio), Web Audio's and the page's clocks.
function reading(page) {
  return page.evaluate(() => {
    Module._mevokAudioCounts();
    const watch = mevokAudioWatch, context = watch.context;
    return {
      now: performance.now(), player: Module.mevokAudio, late: watch.late, first: watch.first,
      state: context && context.state, audioTime: context && context.currentTime,
      sampleRate: context && context.sampleRate, bufferSize: watch.node && watch.node.bufferSize,
      baseLatency: context && context.baseLatency, outputLatency: context && context.outputLatency,
    };
  });
}

const pause = seconds => new Promise(resolve => setTimeout(resolve, seconds * 1000));

async function run(browser, page, base) {
  await page.evaluateOnNewDocument(watchWebAudio);
  await page.goto(base + '/index.html');
  await page.waitForFunction(() => window.Module && Module.mevokReady, { timeout: 60000 });
  const clicked = await page.evaluate(() => performance.now());
  await page.click('#play');
  await page.waitForFunction(() => {
    Module._mevokAudioCounts();
    return Module.mevokAudio && Module.mevokAudio.firstSoundAt >= 0 && mevokAudioWatch.first;
  }, { timeout: 30000, polling: 50 });
  const from = await reading(page);
  await pause(kSeconds);
  const to = await reading(page);

  const seconds = (to.now - from.now) / 1000;
  const pulled = (to.player.samplesOut - from.player.samplesOut) / seconds;
  const audioClock = (to.audioTime - from.audioTime) / seconds;
  const perBuffer = to.player.samplesOut / to.player.buffers;
  const ms = t => (t - clicked).toFixed(0) + ' ms';
  console.log(`Web Audio: ${to.state} at ${to.sampleRate} Hz, buffers of ${to.bufferSize} frames ` +
              `(the player's: ${perBuffer} samples), base latency ${to.baseLatency} s, output latency ${to.outputLatency} s`);
  console.log(`over ${seconds.toFixed(2)} s: ${pulled.toFixed(0)} samples pulled a second, ` +
              `the audio clock ran ${audioClock.toFixed(4)} s a second; ` +
              `underruns ${to.player.underruns}, buffers late ${to.late}`);
  const afterRing = to.player.firstSoundAt - to.player.ringStartedAt;
  console.log(`first sound: sample ${to.player.firstSoundAt} of the device (buffer ${Math.floor(to.player.firstSoundAt / perBuffer) + 1}), ` +
              `${afterRing} after its ring started; handed over ${ms(to.first.handed)} and heard ${ms(to.first.heard)} after the click`);

  if (to.state !== 'running') fail('the audio context is ' + to.state);
  if (Math.abs(pulled / kRate - 1) > 0.01) fail(`the device pulled ${pulled.toFixed(0)} samples a second, not ${kRate}`);
  if (Math.abs(audioClock - 1) > 0.01) fail('the Web Audio clock does not run at the page\'s');
  if (afterRing >= kRate / 10) fail(`the first sound came ${afterRing} samples after its ring started`);
  if (to.player.firstSoundAt >= kRate) fail(`the first sound came after ${to.player.firstSoundAt} samples of the device`);
  if (to.player.underruns !== 0) fail(to.player.underruns + ' underruns');
  if (to.late !== 0) fail(to.late + ' buffers reached Web Audio after their time');

  const other = await browser.newPage();
  await other.bringToFront();
  await pause(2);
  const hidden = await reading(page);
  await page.bringToFront();
  await pause(1);
  const back = await reading(page);
  console.log(`hidden 2 s: ${hidden.player.samplesOut - to.player.samplesOut} samples out, ` +
              `shown 1 s: ${back.player.samplesOut - hidden.player.samplesOut}; underruns ${back.player.underruns}, buffers late ${back.late}`);
  if (back.player.underruns !== 0) fail(back.player.underruns + ' underruns while the page was hidden');
  if (back.player.samplesOut - hidden.player.samplesOut < kRate / 2) fail('the sound did not go on when the page was shown again');
}

(async () => {
  const dir = process.argv[2];
  if (!dir) fail('usage: web_audio_test.js DIR');
  const server = await serve(dir);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', e => console.error('page error: ' + e.message));
    await run(browser, page, 'http://127.0.0.1:' + server.address().port);
  } catch (e) {
    fail(e.message);
  } finally {
    await browser.close();
    server.close();
  }
})();
