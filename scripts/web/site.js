// site.js - finishes the page's folder once its module is packed
// (pack.js), its icons painted and its still taken: the page's own files
// copied in from web/ and stamped with the build.
//
//   - the build's version: a hash over every file of the folder and the
//     page's sources (and the address, when one is given), so any change
//     makes a new one;
//   - index.html with the version in its <meta name="talvenhold-build">
//     and in the address of page.js, the show's length on the Start screen
//     (from capture --parts, --parts FILE), and, when the build is told the
//     page's address (--url), the link preview's absolute addresses
//     (og:url, og:image, twitter:image), which are left out otherwise;
//   - sw.js, the service worker, after a line naming the build: its version
//     and every file the page may ask for (web/sw.js says what it does);
//   - page.js and manifest.webmanifest as they are.
//
// Run: node site.js WEB SITE [--parts FILE] [--url URL]   (WEB: the sources, web/; SITE: the folder)
// Depends on node's crypto, fs and path only.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const Copied = ['page.js', 'manifest.webmanifest'];
const Stamped = ['index.html', 'sw.js'];
const Poster = 'poster.png';
const Marker = '<!-- absolute addresses -->';

// Every file under folder, relative, '/' between names, sorted.
function filesUnder(folder, prefix = '') {
  const names = [];
  for (const entry of fs.readdirSync(path.join(folder, prefix), { withFileTypes: true })) {
    const relative = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) names.push(...filesUnder(folder, relative));
    else if (entry.isFile()) names.push(relative);
  }
  return names.sort();
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

// The show's length as the Start screen says it, m:ss, from capture --parts's report.
function lengthOf(partsFile) {
  const report = JSON.parse(fs.readFileSync(partsFile, 'utf8'));
  const ms = report.length_ms;
  if (!Number.isInteger(ms) || ms <= 0) throw new Error(`${partsFile} names no length`);
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function finish(web, site, { url = null, parts = null } = {}) {
  if (url !== null && !/^https?:\/\/[^\s"<>]+$/.test(url)) throw new Error(`not an http(s) address: ${url}`);
  for (const name of Copied) fs.copyFileSync(path.join(web, name), path.join(site, name));
  const files = filesUnder(site).filter((name) => !Stamped.includes(name) && !name.endsWith('.part'));
  const hash = crypto.createHash('sha256');
  for (const name of files) hash.update(`${name}\0`).update(fs.readFileSync(path.join(site, name)));
  const sources = Object.fromEntries(Stamped.map((name) => [name, fs.readFileSync(path.join(web, name), 'utf8')]));
  for (const name of Stamped) hash.update(`${name}\0${sources[name]}`);
  const length = parts === null ? null : lengthOf(parts);
  hash.update(`url\0${url || ''}\0length\0${length || ''}`);
  const version = hash.digest('hex').slice(0, 16);

  let page = sources['index.html'];
  const stamp = (from, to) => {
    if (!page.includes(from)) throw new Error(`web/index.html has no ${from}`);
    page = page.replace(from, to);
  };
  stamp('<meta name="talvenhold-build" content="">', `<meta name="talvenhold-build" content="${version}">`);
  stamp('<script src="page.js"></script>', `<script src="page.js?v=${version}"></script>`);
  if (length !== null) stamp('<p id="about">', `<p id="about"><span id="length">${length}</span> &middot; `);
  if (url !== null) {
    const base = url.endsWith('/') ? url : `${url}/`;
    const image = escapeHtml(new URL(Poster, base).href);
    stamp(Marker, `<meta property="og:url" content="${escapeHtml(base)}">\n` +
                  `<meta property="og:image" content="${image}">\n` +
                  `<meta name="twitter:image" content="${image}">`);
  } else {
    stamp(`${Marker}\n`, '');
  }
  // The page, its folder's address and everything in it: what a visit can ask for.
  const kept = ['./', 'index.html', ...files];
  const worker = `const Build = ${JSON.stringify({ version, files: kept })};\n${sources['sw.js']}`;
  for (const [name, text] of [['index.html', page], ['sw.js', worker]]) {
    fs.writeFileSync(path.join(site, `${name}.part`), text);
    fs.renameSync(path.join(site, `${name}.part`), path.join(site, name));
  }
  return version;
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const option = (name) => {
    const at = args.indexOf(name);
    return at >= 0 ? args.splice(at, 2)[1] || '' : null;
  };
  const url = option('--url');
  const parts = option('--parts');
  const [web, site] = args;
  if (!web || !site || args.length !== 2) {
    console.error('usage: node site.js WEB SITE [--parts FILE] [--url URL]');
    process.exit(2);
  }
  try {
    console.log(`site.js: ${site} is build ${finish(path.resolve(web), path.resolve(site), { url, parts })}`);
  } catch (e) {
    console.error(`site.js: ${e.message}`);
    process.exit(1);
  }
}

module.exports = { finish };
