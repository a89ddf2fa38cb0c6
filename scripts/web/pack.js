// pack.js - packs the page's module for the wire: each named file of a
// module folder gzipped (level 9) into the page's folder as NAME.gz, which
// page.js downloads and unpacks in the browser (DecompressionStream), so the
// show arrives compressed whatever the host does.
//
// The gzip header carries no name and no time (node's gzip writes mtime 0),
// so the same files pack to the same bytes: a release's checksums stay put.
//
// Run: node pack.js FROM TO FILE...   (e.g. FROM/talvenhold.wasm -> TO/talvenhold.wasm.gz)
// Depends on node's fs, path and zlib only.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function pack(from, to, names) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of names) {
    const source = path.join(from, name);
    const packed = path.join(to, `${name}.gz`);
    const bytes = zlib.gzipSync(fs.readFileSync(source), { level: 9 });
    fs.writeFileSync(`${packed}.part`, bytes);
    fs.renameSync(`${packed}.part`, packed);  // never a half-written file for a server to give out
  }
}

if (require.main === module) {
  const [from, to, ...names] = process.argv.slice(2);
  if (!from || !to || names.length === 0) {
    console.error('usage: node pack.js FROM TO FILE...');
    process.exit(2);
  }
  try {
    pack(path.resolve(from), path.resolve(to), names);
  } catch (e) {
    console.error(`pack.js: ${e.message}`);
    process.exit(1);
  }
}

module.exports = { pack };
