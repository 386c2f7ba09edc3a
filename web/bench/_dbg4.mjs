import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';
const served = await startServer({ site: '/work/wt/web-sheets/build/web' });
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 800 });
await page.goto(served.url);
await page.waitForFunction(() => document.getElementById('version').textContent !== '', { timeout: 60000 });
await page.setOfflineMode(true);
for (let i = 0; i < 4; ++i) {
await page.goto(served.url);
await page.waitForFunction(() => performance.getEntriesByName('kazumiru-first-panel').length);
console.log(await page.evaluate(() => JSON.stringify(performance.getEntriesByType('mark').map(m => [m.name, m.startTime|0]))));
}
await browser.close(); await served.close();
