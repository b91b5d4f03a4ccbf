// Opens a ranking URL in headless Chromium (found on PATH, or CHROMIUM), types the rider's
// name into the page's form, sends it with a click, and prints what the answer page shows:
// the marked row's text on the first line, every row's text after it. A screenshot of the
// answer goes to the file named by the third argument.
//   node register_in_browser.mjs URL NAME SCREENSHOT.png
// Chromium is driven over its DevTools pipe, with nothing installed beyond Node.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, name, screenshot] = process.argv.slice(2);
if (!url || !name || !screenshot) {
  console.error('usage: node register_in_browser.mjs URL NAME SCREENSHOT.png');
  process.exit(2);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const candidate of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${candidate}`]).toString().trim();
    } catch { /* next */ }
  }
  return null;
}

const chromium = findChromium();
if (!chromium) {
  console.error('chromium not found on PATH');
  process.exit(77);
}

const profile = mkdtempSync(join(tmpdir(), 'mg-chromium-'));
const flags = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`, '--remote-debugging-pipe', '--window-size=800,1000',
];
// The sandbox cannot start as root; the players' own browsers keep it.
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = spawn(chromium, [...flags, 'about:blank'], {
  stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
});
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog += d; });

const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];
let nextId = 1;
const pending = new Map();
const waiters = [];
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
      for (const w of waiters.splice(0)) {
        if (w.method === message.method && w.sessionId === message.sessionId) w.resolve(message.params);
        else waiters.push(w);
      }
    }
  }
});

function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

function nextEvent(method, sessionId) {
  return new Promise((resolve) => waiters.push({ method, sessionId, resolve }));
}

const deadline = setTimeout(() => {
  console.error('timed out\n' + browserLog);
  browser.kill('SIGKILL');
  process.exit(1);
}, 60_000);

async function clickOn(session, selector) {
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
}

async function shownText(session, expression) {
  const { result } = await send('Runtime.evaluate', { expression, returnByValue: true }, session);
  return result.value;
}

try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Page.enable', {}, session);
  await send('Emulation.setDeviceMetricsOverride',
    { width: 800, height: 1000, deviceScaleFactor: 1, mobile: false }, session);

  let loaded = nextEvent('Page.loadEventFired', session);
  await send('Page.navigate', { url }, session);
  await loaded;

  await clickOn(session, '#name');
  await send('Input.insertText', { text: name }, session);
  loaded = nextEvent('Page.loadEventFired', session);
  await clickOn(session, 'button[type=submit]');
  await loaded;

  const marked = await shownText(session, "document.querySelector('tr.mine')?.innerText ?? ''");
  const rows = await shownText(session,
    "[...document.querySelectorAll('tbody tr')].map(r => r.innerText).join('\\n')");
  const shot = await send('Page.captureScreenshot', { format: 'png' }, session);
  writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  console.log(marked.replace(/\s+/g, ' ').trim());
  console.log(rows);
  await send('Browser.close').catch(() => {});
  clearTimeout(deadline);
} catch (error) {
  console.error(`${error.message}\n${browserLog}`);
  browser.kill('SIGKILL');
  process.exitCode = 1;
  clearTimeout(deadline);
} finally {
  browser.on('exit', () => rmSync(profile, { recursive: true, force: true }));
}
