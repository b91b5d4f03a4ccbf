// Opens a ranking URL in headless Chromium, types the rider's name into the page's form,
// sends it with a click, and prints what the answer page shows: the marked row's text on
// the first line, every row's text after it. A screenshot of the answer goes to the file
// named by the third argument.
//   node register_in_browser.mjs URL NAME SCREENSHOT.png
import { launch } from './devtools.mjs';

const [url, name, screenshot] = process.argv.slice(2);
if (!url || !name || !screenshot) {
  console.error('usage: node register_in_browser.mjs URL NAME SCREENSHOT.png');
  process.exit(2);
}

const page = await launch();
try {
  await page.size(800, 1000);
  await page.open(url);
  await page.click('#name');
  await page.type(name);
  await page.loadAfter(() => page.click('button[type=submit]'));

  const marked = await page.evaluate("document.querySelector('tr.mine')?.innerText ?? ''");
  const rows = await page.evaluate(
    "[...document.querySelectorAll('tbody tr')].map(r => r.innerText).join('\\n')");
  await page.screenshot(screenshot);
  console.log(marked.replace(/\s+/g, ' ').trim());
  console.log(rows);
  await page.close();
} catch (error) {
  console.error(`${error.message}\n${page.log()}`);
  page.kill();
  process.exitCode = 1;
}
