#!/usr/bin/env node
// node web/bench/first_visit.mjs [--runs N]: what a first visit to the site costs up to its
// first drawn panel, and how soon a later start draws it offline, in headless Chromium on
// loopback (the site in build/web, or KAZUMIRU_SITE, served by web/serve.mjs, gzipped as a
// web server sends it). Bytes are those on the wire (headers and compressed bodies) of every
// request made up to the first panel and the font slices its greetings then ask for, from
// Chromium's network events; the background precache after it is not counted. Times run from navigation to the page's
// 'kazumiru-first-panel' mark. Prints a Markdown table against the budgets; medians of N fresh
// browsers.
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';
import { siteDir } from '../tests/browser.mjs';

const budgets = { bytes: 1.5e6, firstMs: 1000, offlineMs: 300 };
const runsArg = process.argv.indexOf('--runs');
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;

const firstPanel = (page) => page.evaluate(() => new Promise((resolve) => {
  const seen = () => performance.getEntriesByName('kazumiru-first-panel')[0];
  const look = () => (seen() ? resolve(seen().startTime) : setTimeout(look, 5));
  look();
}));

function kind(url, type) {
  if (/\.wasm$/.test(url)) return 'wasm';
  if (/\.woff2?$/.test(url) || /fonts\.(css|json)$/.test(url)) return 'fonts';
  if (/\.m?js$/.test(url)) return 'script';
  if (type === 'Document') return 'html';
  return 'other';
}

async function visit(url) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'kazumiru-bench-'));
  const args = [`--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.KAZUMIRU_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
    const requests = new Map(); // requestId → { url, type, sent }
    const finished = []; // { url, type, bytes, at }
    cdp.on('Network.requestWillBeSent', (e) => {
      requests.set(e.requestId, { url: e.request.url, type: e.type, sent: e.timestamp });
    });
    cdp.on('Network.loadingFinished', (e) => {
      const r = requests.get(e.requestId);
      if (r) finished.push({ ...r, bytes: e.encodedDataLength, at: e.timestamp });
    });
    await page.goto(url);
    const firstMs = await firstPanel(page);
    // The greetings' faces, which the browser asks for once they are laid out.
    const facesMs = await page.evaluate(async () => {
      await new Promise(requestAnimationFrame);
      await document.fonts.ready;
      return performance.now();
    });
    // The document's request was sent at navigation's start, in the network events' clock.
    const start = Math.min(...[...requests.values()].filter((r) => r.type === 'Document').map((r) => r.sent));
    const cutoff = start + Math.max(firstMs, facesMs) / 1000;
    const counted = finished.filter((f) => f.sent <= cutoff);
    const bytes = {};
    for (const f of counted) bytes[kind(f.url, f.type)] = (bytes[kind(f.url, f.type)] ?? 0) + f.bytes;
    const total = counted.reduce((sum, f) => sum + f.bytes, 0);

    // Later, offline: once the site is kept, the page opens with no network at all.
    await page.waitForFunction(() => document.getElementById('version').textContent !== '', { timeout: 60000 });
    await page.setOfflineMode(true);
    await page.goto(url);
    const offlineMs = await firstPanel(page);
    const controlled = await page.evaluate(() => Boolean(navigator.serviceWorker.controller));
    return { total, bytes, firstMs, offlineMs, controlled };
  } finally {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const served = await startServer({ site: siteDir });
try {
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await visit(served.url));
  if (!results.every((r) => r.controlled)) throw new Error('a later start was not served by the kept site');
  const kB = (n) => `${(n / 1000).toFixed(1)} kB`;
  const ms = (n) => `${n.toFixed(0)} ms`;
  const total = median(results.map((r) => r.total));
  const first = median(results.map((r) => r.firstMs));
  const offline = median(results.map((r) => r.offlineMs));
  const parts = ['html', 'script', 'wasm', 'fonts', 'other']
    .map((k) => `${k} ${kB(median(results.map((r) => r.bytes[k] ?? 0)))}`).join(', ');
  const row = (what, value, budget, ok) => `| ${what} | ${value} | ${budget} | ${ok ? 'within' : 'OVER'} |`;
  console.log(`First visit and later start, median of ${runs} fresh browsers, loopback:\n`);
  console.log('| measure | measured | budget | |');
  console.log('|---|---|---|---|');
  console.log(row(`bytes up to the first panel (${parts})`, kB(total), '1500 kB', total <= budgets.bytes));
  const range = (key) => {
    const values = results.map((r) => r[key]);
    return ` (${ms(Math.min(...values))}–${ms(Math.max(...values))})`;
  };
  console.log(row('navigation to the first panel', ms(first) + range('firstMs'), '1000 ms', first <= budgets.firstMs));
  console.log(row('later start offline, to the first panel', ms(offline) + range('offlineMs'), '300 ms',
                  offline <= budgets.offlineMs));
} finally {
  await served.close();
}
