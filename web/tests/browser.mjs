// The web edition's tests' way into a browser: the site (build/web, or KAZUMIRU_SITE) served on
// a free 127.0.0.1 port, Debian's Chromium driven headless by puppeteer-core, and a page that
// records what the tests check on every page: console errors, uncaught exceptions and requests.
//
//   const { page, url, close, errors, requests } = await openPage();
//   await openSite(page, url); ... ; await close();
// stopServer() stops serving and leaves the browser open (a reload then finds no server).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');
export const siteDir = process.env.KAZUMIRU_SITE ?? path.join(sourceDir, 'build', 'web');

// viewport: { width, height, deviceScaleFactor } for the first page. keepSettings: the page
// finds what it stored on an earlier visit; otherwise every visit is a first one, so that no
// test starts from what another left.
export async function openPage({ viewport = { width: 1009, height: 602, deviceScaleFactor: 1 },
                                 keepSettings = false } = {}) {
  const served = await startServer({ site: siteDir });
  const args = [];
  // As root Chromium runs only without its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.KAZUMIRU_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (!keepSettings) await page.evaluateOnNewDocument(() => { try { localStorage.clear(); } catch {} });
  const errors = [];
  const requests = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => {
    if (request.failure()?.errorText !== 'net::ERR_ABORTED')
      errors.push(`${request.url()}: ${request.failure()?.errorText}`);
  });
  page.on('request', (request) => requests.push(request.url()));
  return {
    browser,
    page,
    url: served.url,
    errors,
    requests,
    stopServer: () => served.close(),
    async close() {
      await browser.close();
      await served.close();
    },
  };
}

// Opens the page at url and waits until it has drawn its start (app.js says so).
export async function openSite(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
                             { timeout: 20000 });
}

// Whether the panel menu's entry is ticked, as the menu shows it when it opens.
export const ticked = (page, id) => page.evaluate((id) => {
  document.getElementById('Picture1').dispatchEvent(
    new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 20, clientY: 20 }));
  const on = document.getElementById(id).getAttribute('aria-checked') === 'true';
  document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
  return on;
}, id);
