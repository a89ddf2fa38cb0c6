// serve.js - a plain static file server for one folder on the loopback
// address, for the page tests and for a person opening the web build on
// this machine (a page loaded from a file:// address may not fetch its
// module or its content, so it must be served).
//
// GET and HEAD of files under the folder, with the types a browser needs to
// take them (.wasm as application/wasm, so it compiles while it loads);
// a folder's address gives its index.html. Nothing outside the folder is
// served, nothing is cached, nothing is listed.
//
// As a program:  node serve.js FOLDER [PORT]   (PORT 0 or none: any free one)
// It prints the address it serves on and serves until ended.
// As a module:   const { serve } = require('./serve.js');
//                const server = await serve(folder);  // server.url, server.close()
// Depends on node's http, fs and path only.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.gz': 'application/gzip',  // the page's packed files: it unpacks them itself
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// The file a request names, or null when it names nothing inside root.
function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  let info;
  try {
    info = fs.statSync(file);
  } catch {
    return null;
  }
  if (info.isDirectory()) return fileFor(root, path.posix.join(urlPath.split('?')[0], 'index.html'));
  return info.isFile() ? { file, size: info.size } : null;
}

// isolated: the page is cross-origin isolated (its own origin only), which
// is what lets performance.now() read to microseconds: Chromium rounds it
// to a tenth of a millisecond otherwise, too coarse for a frame's median.
const IsolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

function handle(root, request, response, isolated) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const found = fileFor(root, request.url);
  if (!found) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': Types[path.extname(found.file).toLowerCase()] || 'application/octet-stream',
    'Content-Length': found.size,
    'Cache-Control': 'no-store',
    ...(isolated ? IsolationHeaders : {}),
  });
  if (request.method === 'HEAD') response.end();
  else fs.createReadStream(found.file).pipe(response);
}

// Serves folder on 127.0.0.1:port (0: any free port); onRequest, when
// given, hears the address of every request (a test counting them);
// isolated serves every file with the cross-origin isolation headers.
function serve(folder, port = 0, { onRequest, isolated = false } = {}) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (onRequest) onRequest(request.url);
    handle(root, request, response, isolated);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        // Ends the connections a browser keeps open, so the close is not
        // left waiting on them.
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(
    (server) => console.log(`serving ${folder} on ${server.url} (Ctrl+C ends)`),
    (error) => {
      console.error(`serve.js: ${error.message}`);
      process.exit(1);
    });
}
