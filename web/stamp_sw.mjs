#!/usr/bin/env node
// Writes the release into the built site's service worker: RELEASE+the first digits of a hash
// of every other file of the site, so that any change to the site is a new service worker and
// browsers take it on their next start.
//   node stamp_sw.mjs SITE_DIR [RELEASE]
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export function stamp(source, version) {
  const line = /^const version = '[^']*';$/m;
  if (!line.test(source)) throw new Error('no version line in the service worker');
  return source.replace(line, `const version = '${version.replace(/[^\w.+-]/g, '')}';`);
}

export function siteHash(dir) {
  const hash = createHash('sha256');
  const walk = (folder) => fs.readdirSync(folder, { withFileTypes: true })
    .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))
    .forEach((entry) => {
      const full = path.join(folder, entry.name);
      const name = path.relative(dir, full);
      if (entry.isDirectory()) walk(full);
      else if (name !== 'sw.js') hash.update(`${name}\0`).update(fs.readFileSync(full)).update('\0');
    });
  walk(dir);
  return hash.digest('hex').slice(0, 12);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, release = '0'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: stamp_sw.mjs SITE_DIR [RELEASE]');
    process.exit(2);
  }
  const file = path.join(dir, 'sw.js');
  const stamped = stamp(fs.readFileSync(file, 'utf8'), `${release}+${siteHash(dir)}`);
  fs.writeFileSync(`${file}.new`, stamped);
  fs.renameSync(`${file}.new`, file);
}
