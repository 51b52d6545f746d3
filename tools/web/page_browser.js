// What the web tests and tools/web/page_timing.js share: an exported page's
// folder served on 127.0.0.1 (its own files only), and headless Chromium
// driven by puppeteer-core (from the library cache, through NODE_PATH).
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Resolves with the listening server; its port is server.address().port.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium as a user has it (MEVOK_CHROMIUM, else Debian's), sound allowed
// to start without a gesture and muted.
function launch() {
  return puppeteer.launch({
    executablePath: process.env.MEVOK_CHROMIUM || '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required', '--mute-audio'] });
}

module.exports = { serve, launch };
