// Headless Chromium (found on PATH, or CHROMIUM) driven over its DevTools pipe, with nothing
// installed beyond Node: one page, its size, navigation, clicks, typing, evaluation and
// screenshots. launch() exits with 77 when there is no Chromium, so that a test can skip.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const candidate of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${candidate}`]).toString().trim();
    } catch { /* next */ }
  }
  return null;
}

export async function launch({ width = 800, height = 1000, timeoutMs = 60_000 } = {}) {
  const chromium = findChromium();
  if (!chromium) {
    console.error('chromium not found on PATH');
    process.exit(77);
  }
  const profile = mkdtempSync(join(tmpdir(), 'mg-chromium-'));
  const flags = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--remote-debugging-pipe', `--window-size=${width},${height}`,
  ];
  // The sandbox cannot start as root; the players' own browsers keep it.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = spawn(chromium, [...flags, 'about:blank'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
  });
  let browserLog = '';
  browser.stderr.on('data', (d) => { browserLog += d; });
  browser.on('exit', () => rmSync(profile, { recursive: true, force: true }));

  const toBrowser = browser.stdio[3];
  const fromBrowser = browser.stdio[4];
  let nextId = 1;
  const pending = new Map();
  let waiters = [];
  let buffer = '';
  fromBrowser.on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        const still = [];
        for (const w of waiters) {
          if (w.method === message.method && w.sessionId === message.sessionId) w.resolve(message.params);
          else still.push(w);
        }
        waiters = still;
      }
    }
  });

  const send = (method, params = {}, sessionId = undefined) => {
    const id = nextId++;
    toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  };
  const nextEvent = (method, sessionId) =>
    new Promise((resolve) => waiters.push({ method, sessionId, resolve }));

  const deadline = setTimeout(() => {
    console.error('timed out\n' + browserLog);
    browser.kill('SIGKILL');
    process.exit(1);
  }, timeoutMs);

  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Page.enable', {}, session);

  const page = {
    log: () => browserLog,
    async size(w, h, mobile = false) {
      await send('Emulation.setDeviceMetricsOverride',
        { width: w, height: h, deviceScaleFactor: 1, mobile }, session);
    },
    // Resolves once the page that the action leads to has loaded.
    async loadAfter(action) {
      const loaded = nextEvent('Page.loadEventFired', session);
      await action();
      await loaded;
    },
    async open(url) {
      await page.loadAfter(() => send('Page.navigate', { url }, session));
    },
    async evaluate(expression) {
      const { result, exceptionDetails } = await send('Runtime.evaluate',
        { expression, returnByValue: true }, session);
      if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
      return result.value;
    },
    async click(selector) {
      const { root } = await send('DOM.getDocument', {}, session);
      const { nodeId } = await send('DOM.querySelector', { nodeId: root.nodeId, selector }, session);
      if (!nodeId) throw new Error(`no ${selector} on the page`);
      const { model } = await send('DOM.getBoxModel', { nodeId }, session);
      const q = model.border;
      const x = (q[0] + q[4]) / 2;
      const y = (q[1] + q[5]) / 2;
      for (const type of ['mousePressed', 'mouseReleased']) {
        await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 }, session);
      }
    },
    async type(text) {
      await send('Input.insertText', { text }, session);
    },
    // The whole page when full, else what the viewport shows.
    async screenshot(file, full = false) {
      const shot = await send('Page.captureScreenshot',
        { format: 'png', captureBeyondViewport: full }, session);
      writeFileSync(file, Buffer.from(shot.data, 'base64'));
    },
    async close() {
      clearTimeout(deadline);
      await send('Browser.close').catch(() => {});
    },
    kill() {
      clearTimeout(deadline);
      browser.kill('SIGKILL');
    },
  };
  return page;
}
