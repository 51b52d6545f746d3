// The sound of an exported game page in headless Chromium (puppeteer-core
// from the web cache: NODE_PATH=$MEVOK_WEB_CACHE/node_modules).
//   node page_audio.js DIR [SECONDS] [KEY@SECOND ...]
// Clicks the page and, over SECONDS (10) seconds from its first sound, prints
// the samples the player's device pulled a second, how fast the Web Audio
// clock ran, the player's underruns and the gaps Web Audio played, where the
// first sound went out, and the buffer size and latencies. KEY@SECOND
// presses a key (a puppeteer key name, e.g. Space@3) that many seconds in.
// A page that makes no sound within 30 s of the click fails.
// tests/web/web_audio_test.js checks the same figures.
'use strict';
const path = require('path');

// In the page before its scripts: watches the ScriptProcessorNode that SDL
// plays through, after SDL's handler has filled each buffer. The buffers
// handed over play one after the other from the first one's time on; when
// the audio clock has passed their end, Web Audio played a gap.
function watchWebAudio() {
  const watch = window.mevokAudioWatch = { buffers: 0, handed: 0, gaps: 0, gapFrames: 0, first: null };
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
          if (!watch.buffers) watch.from = e.playbackTime;
          const behind = (context.currentTime - watch.from) * context.sampleRate - watch.handed;
          if (behind > 0 && watch.first) {
            watch.gaps++;
            watch.gapFrames += behind;
          }
          if (behind > 0) watch.from = context.currentTime - watch.handed / context.sampleRate;
          fill.call(this, e);
          watch.buffers++;
          watch.handed += e.outputBuffer.length;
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
      now: performance.now(), player: Module.mevokAudio, gaps: watch.gaps, gapFrames: watch.gapFrames, first: watch.first,
      state: context && context.state, audioTime: context && context.currentTime,
      sampleRate: context && context.sampleRate, bufferSize: watch.node && watch.node.bufferSize,
      baseLatency: context && context.baseLatency, outputLatency: context && context.outputLatency,
    };
  });
}

const pause = seconds => new Promise(resolve => setTimeout(resolve, seconds * 1000));

// Loads the page with the watcher, clicks it, and resolves once its first
// sound went out, with the time of the click (the page's clock).
async function startAndHear(page, base) {
  await page.evaluateOnNewDocument(watchWebAudio);
  await page.goto(base + '/index.html');
  await page.waitForFunction(() => window.Module && Module.mevokReady, { timeout: 60000 });
  const clicked = await page.evaluate(() => performance.now());
  await page.click('#play');
  await page.waitForFunction(() => {
    Module._mevokAudioCounts();
    return Module.mevokAudio && Module.mevokAudio.firstSoundAt >= 0 && mevokAudioWatch.first;
  }, { timeout: 30000, polling: 50 });
  return clicked;
}

// The figures between two readings, as lines of text, and the values.
function figures(from, to, clicked) {
  const seconds = (to.now - from.now) / 1000;
  const pulled = (to.player.samplesOut - from.player.samplesOut) / seconds;
  const audioClock = (to.audioTime - from.audioTime) / seconds;
  const perBuffer = to.player.samplesOut / to.player.buffers;
  const afterRing = to.player.firstSoundAt - to.player.ringStartedAt;
  const ms = t => (t - clicked).toFixed(0) + ' ms';
  const lines = [
    `Web Audio: ${to.state} at ${to.sampleRate} Hz, buffers of ${to.bufferSize} frames ` +
      `(the player's: ${perBuffer} samples), base latency ${to.baseLatency} s, output latency ${to.outputLatency} s`,
    `over ${seconds.toFixed(2)} s: ${pulled.toFixed(0)} samples pulled a second, ` +
      `the audio clock ran ${audioClock.toFixed(4)} s a second; ` +
      `underruns ${to.player.underruns}, gaps ${to.gaps} (${to.gapFrames.toFixed(0)} frames)`,
    `first sound: sample ${to.player.firstSoundAt} of the device (buffer ${Math.floor(to.player.firstSoundAt / perBuffer) + 1}), ` +
      `${afterRing} after its ring started; handed over ${ms(to.first.handed)} and heard ${ms(to.first.heard)} after the click`,
  ];
  return { lines, pulled, audioClock, afterRing };
}

module.exports = { watchWebAudio, reading, pause, startAndHear, figures };

if (require.main === module) {
  const { serve, launch } = require(path.join(__dirname, 'page_browser.js'));
  const [dir, seconds = '10', ...keys] = process.argv.slice(2);
  if (!dir) { console.error('usage: page_audio.js DIR [SECONDS] [KEY@SECOND ...]'); process.exit(1); }
  (async () => {
    const server = await serve(dir);
    const browser = await launch();
    try {
      const page = await browser.newPage();
      const clicked = await startAndHear(page, 'http://127.0.0.1:' + server.address().port);
      const from = await reading(page);
      const presses = keys.map(k => k.split('@')).map(([key, at]) => ({ key, at: Number(at) }))
        .sort((a, b) => a.at - b.at);
      let spent = 0;
      for (const { key, at } of presses) {
        await pause(at - spent);
        await page.keyboard.press(key, { delay: 100 });
        spent = at + 0.1;
      }
      await pause(Number(seconds) - spent);
      figures(from, await reading(page), clicked).lines.forEach(line => console.log(line));
    } finally {
      await browser.close();
      server.close();
    }
  })();
}
