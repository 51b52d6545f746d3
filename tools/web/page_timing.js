// Times an exported game page in headless Chromium (puppeteer-core from the
// web cache: NODE_PATH=$MEVOK_WEB_CACHE/node_modules).
//   node page_timing.js DIR [SECONDS]
// Prints the time from the click that starts the player to its first frame
// on the canvas, and the time between the frames drawn over SECONDS (5)
// seconds after that (median and 95th percentile), and how long the page's
// thread was held by one call (the longest task).
'use strict';
const path = require('path');
const { serve, launch } = require(path.join(__dirname, 'page_browser.js'));

const [dir, seconds = '5'] = process.argv.slice(2);
if (!dir) { console.error('usage: page_timing.js DIR [SECONDS]'); process.exit(1); }

// Every way SDL may put a frame on the canvas, stamped.
function watchFrames() {
  window.frameTimes = [];
  window.longTasks = [];
  const stamp = proto => name => {
    const call = proto[name];
    if (call) proto[name] = function () { window.frameTimes.push(performance.now()); return call.apply(this, arguments); };
  };
  ['putImageData', 'drawImage'].forEach(stamp(CanvasRenderingContext2D.prototype));
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext])
    if (gl) ['drawArrays', 'drawElements'].forEach(stamp(gl.prototype));
  new PerformanceObserver(l => l.getEntries().forEach(e => window.longTasks.push(e.duration)))
    .observe({ entryTypes: ['longtask'] });
}

(async () => {
  const server = await serve(dir);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.evaluateOnNewDocument(watchFrames);
    await page.goto('http://127.0.0.1:' + server.address().port + '/index.html');
    await page.waitForFunction(() => window.Module && Module.mevokReady, { timeout: 60000 });
    const clicked = await page.evaluate(() => performance.now());
    await page.click('#play');
    await page.waitForFunction(() => frameTimes.length > 0, { timeout: 60000, polling: 'raf' });
    await new Promise(r => setTimeout(r, Number(seconds) * 1000));
    const { times, tasks } = await page.evaluate(() => ({ times: frameTimes, tasks: longTasks }));
    // A frame may take several draw calls: calls within 2 ms are one frame.
    const frames = times.filter((t, i) => i === 0 || t - times[i - 1] > 2);
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    const at = q => gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1) : '-';
    console.log('first frame after the click: ' + (frames[0] - clicked).toFixed(0) + ' ms');
    console.log('frames: ' + frames.length + ', between frames: median ' + at(0.5) + ' ms, p95 ' + at(0.95) + ' ms');
    console.log('longest task: ' + (tasks.length ? Math.max(...tasks).toFixed(0) : '<50') + ' ms');
  } finally {
    await browser.close();
    server.close();
  }
})();
