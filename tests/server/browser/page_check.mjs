// What a player sees of the ranking in headless Chromium: every view at a desktop and a
// phone width (screenshots of what the window shows into OUT_DIR), every text's contrast against
// what lies behind it from the computed styles (at least 4.5:1), the name field's own check
// of the 16-byte limit, and a registration at phone width that lands scrolled to its row.
//   node page_check.mjs RANKING_URL OUT_DIR SENT_URL PLAYER_ID NAME
// Prints one line per finding; exits 1 when something failed, 77 without Chromium.
import { launch } from './devtools.mjs';

const [ranking, outDir, sent, playerId, name] = process.argv.slice(2);
if (!ranking || !outDir || !sent || !playerId || !name) {
  console.error('usage: node page_check.mjs RANKING_URL OUT_DIR SENT_URL PLAYER_ID NAME');
  process.exit(2);
}

// Every visible text node with its colour over the first opaque background behind it.
const contrastOfTexts = `(() => {
  const parse = (c) => {
    const p = c.match(/rgba?\\(([^)]+)\\)/)[1].split(',').map(Number);
    return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
  };
  const lum = (c) => {
    const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
  };
  const behind = (el) => {
    for (let e = el; e; e = e.parentElement) {
      const c = parse(getComputedStyle(e).backgroundColor);
      if (c.a > 0) return c;
    }
    return { r: 255, g: 255, b: 255, a: 1 };
  };
  const ratio = (el) => {
    const fg = parse(getComputedStyle(el).color);
    const bg = behind(el);
    const seen = { r: fg.r * fg.a + bg.r * (1 - fg.a), g: fg.g * fg.a + bg.g * (1 - fg.a),
                   b: fg.b * fg.a + bg.b * (1 - fg.a) };
    const [hi, lo] = [lum(seen), lum(bg)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n; (n = walker.nextNode());) {
    const el = n.parentElement;
    if (!n.textContent.trim() || el.getClientRects().length === 0) continue;
    found.push({ text: n.textContent.trim().slice(0, 40), ratio: ratio(el) });
  }
  for (const input of document.querySelectorAll('input:not([type=hidden])'))
    found.push({ text: 'input#' + input.id, ratio: ratio(input) });
  return found;
})()`;

const views = [
  { file: 'ranking-1280.png', url: ranking, width: 1280, height: 900 },
  { file: 'ranking-390.png', url: ranking, width: 390, height: 844, mobile: true },
  { file: 'page-2.png', url: `${ranking}?page=2`, width: 1280, height: 900 },
  { file: 'search.png', url: `${ranking}?q=r1`, width: 1280, height: 900 },
  { file: 'today.png', url: `${ranking}?period=today`, width: 390, height: 844, mobile: true },
  { file: 'player.png', url: `${ranking}?player=${playerId}`, width: 390, height: 844, mobile: true },
  { file: 'sent-ride.png', url: sent, width: 390, height: 844, mobile: true },
];

// Names and whether the field lets them through: bytes of UTF-8, not characters.
const names = [
  ['abcdefghijklmnop', true, '16 letters'],
  ['ミロンのロ', true, '5 Japanese characters, 15 bytes'],
  ['ミロンのロデ', false, '6 Japanese characters, 18 bytes'],
  ['ミロンのロデオ', false, '7 Japanese characters, 21 bytes'],
  ['Tex ミロン', true, 'letters and kana, 13 bytes'],
  ['ÄÄÄÄÄÄÄÄ', true, '8 letters of 2 bytes'],
  ['ÄÄÄÄÄÄÄÄx', false, '17 bytes'],
  ['騎手騎手騎x', true, '16 bytes'],
  ['騎手騎手騎xy', false, '17 bytes'],
];

let failed = false;
const fail = (line) => { failed = true; console.log(`FAIL ${line}`); };
const page = await launch({ width: 1280, height: 900 });
try {
  for (const view of views) {
    await page.size(view.width, view.height, view.mobile ?? false);
    await page.open(view.url);
    await page.screenshot(`${outDir}/${view.file}`);
    const texts = await page.evaluate(contrastOfTexts);
    const low = texts.filter((t) => t.ratio < 4.5);
    for (const t of low) fail(`${view.file}: "${t.text}" at ${t.ratio.toFixed(2)}:1`);
    const least = Math.min(...texts.map((t) => t.ratio));
    console.log(`contrast ${view.file}: ${texts.length} texts, the least ${least.toFixed(2)}:1`);
  }

  await page.size(390, 844, true);
  await page.open(sent);
  for (const [text, valid, why] of names) {
    const ok = await page.evaluate(`(() => { const f = document.querySelector('#name');
      f.value = ${JSON.stringify(text)}; return f.checkValidity(); })()`);
    if (ok !== valid) fail(`name field: ${why} (${text}) is ${ok ? 'let through' : 'refused'}`);
    else console.log(`name field: ${why} ${ok ? 'let through' : 'refused'}`);
  }

  // A registration from the phone: the answer is scrolled to the new row.
  await page.evaluate(`document.querySelector('#name').value = ''`);
  await page.click('#name');
  await page.type(name);
  await page.loadAfter(() => page.click('button[type=submit]'));
  const landed = await page.evaluate(`(() => {
    const row = document.querySelector('tr.mine');
    if (!row) return null;
    const box = row.getBoundingClientRect();
    return { hash: location.hash, id: row.id, top: box.top, bottom: box.bottom,
             height: innerHeight, text: row.innerText.replace(/\\s+/g, ' ').trim() };
  })()`);
  await page.screenshot(`${outDir}/registered-390.png`);
  if (!landed) fail('after registering: no marked row');
  else if (landed.hash !== `#${landed.id}` || landed.top < 0 || landed.bottom > landed.height)
    fail(`after registering: ${JSON.stringify(landed)}`);
  else console.log(`registered: ${landed.text} in view at ${Math.round(landed.top)} px of ${landed.height}`);
  await page.close();
} catch (error) {
  console.error(`${error.message}\n${page.log()}`);
  page.kill();
  process.exit(1);
}
process.exitCode = failed ? 1 : 0;
