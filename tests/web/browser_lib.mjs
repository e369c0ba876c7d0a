// What the browser cases share: serving build/web on 127.0.0.1, headless
// Chromium (over the DevTools protocol) and Firefox ESR (over WebDriver BiDi) through
// puppeteer-core, and pictures as raw RGB through ImageMagick.
import {execFileSync, spawn} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.WEB_DIR || path.join(repoRoot, 'build/web');
export const toolsDir = process.env.WEB_TOOLS || path.join(repoRoot, 'build/native-tools/bin');
export const engines = {
  chromium: {browser: 'chrome', protocol: 'cdp', executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
             args: ['--no-sandbox', '--mute-audio']},
  firefox: {browser: 'firefox', protocol: 'webDriverBiDi',
            executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', args: [],
            // A machine without a sound device leaves Firefox's audio contexts
            // suspended for ever: a mock device lets them run (and stay quiet).
            extraPrefsFirefox: {'media.cubeb.force_mock_context': true}},
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// python3 -m http.server on a free port; resolves with the server and its address.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'],
                         {cwd: dir, stdio: ['ignore', 'pipe', 'pipe']});
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(chunk.toString());
      if (m) resolve({server, url: `http://127.0.0.1:${m[1]}/`});
    });
  });
}

export async function launch(engine = 'chromium') {
  return puppeteer.launch({headless: true, ...engines[engine]});
}

// A page that records every console error and warning, and every uncaught error.
// `device` adds to the viewport (deviceScaleFactor, isMobile, hasTouch).
export async function openPage(browser, url, width = 1024, height = 600, device = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning')
      problems.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport({width, height, ...device});
  await page.goto(url);
  return {page, problems};
}

// Waits until fn(...args) (evaluated in the page) is true; throws after timeoutMs.
export async function waitInPage(page, fn, timeoutMs, what, ...args) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await page.evaluate(fn, ...args)) return;
    await sleep(100);
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
}

// {width, height, rgb} of a picture file, decoded by ImageMagick.
export function readRgb(file) {
  const [width, height] =
      execFileSync('identify', ['-format', '%w %h', file]).toString().split(' ').map(Number);
  const rgb = execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 26});
  return {width, height, rgb};
}

// Runs named cases in order, prints one line each, and exits non-zero on a failure.
export async function runCases(cases) {
  let failed = 0;
  for (const [name, body] of cases) {
    try {
      await body();
      console.log(`ok    ${name}`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${name}: ${e.message}`);
    }
  }
  return failed;
}
