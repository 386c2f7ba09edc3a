// Worksheets and the file check from the page. The core lays the loaded set out on paper as
// kazumiru-print does (worksheet/sheet_layout) and draws each problem: as the panel shows it, or
// set as a textbook (the default, "プリントの組み方"), whose items it hands over to be put down
// as vector shapes and text; this puts its places on print-only pages (texts as text, so a PDF
// saved from the print keeps them) and hands them to the browser's print, whose "Save as PDF"
// makes the file. The check's findings are the core's, shown in a dialog.
const utf16 = new TextDecoder('utf-16le');

// worksheet::Paper and worksheet::Answers as the core numbers them.
export const Paper = { A4: 0, B5: 1 };
export const Answers = { Key: 0, Beside: 1, None: 2 };
// worksheet::SheetStyle, by textbook.js's names.
const sheetStyles = { textbook: 0, panel: 1 };
const svg = 'http://www.w3.org/2000/svg';

// Panels are drawn at this resolution on paper.
const printDpi = 200;
const pxPerPt = 96 / 72;

function answerOf(m, units) {
  const at = m._kzSheetAnswer();
  return JSON.parse(utf16.decode(m.HEAPU8.subarray(at, at + 2 * units)));
}

// The face's line metrics and widths, as the browser sets the text.
class Measure {
  constructor(families) {
    this.families = families;
    this.context = document.createElement('canvas').getContext('2d');
  }

  font(size, bold) {
    return `${bold ? 'bold ' : ''}${size * pxPerPt}px ${this.families}`;
  }

  metrics(text, size, bold) {
    this.context.font = this.font(size, bold);
    return this.context.measureText(text);
  }

  width(text, size, bold) {
    return this.metrics(text, size, bold).width / pxPerPt;
  }
}

// page: { core, bridge, element, families (the heading face's CSS families), message(title,
// text), fontsFor(lines), fontIndex() (the site's fonts.json, offline.js), printStyle() (the
// style chosen, 'textbook' or 'panel'), textbookFaces(text, japanese) (loads the textbook's faces) }.
export function wireSheets(page) {
  const m = page.core.module;
  // What the check shows beside a character's code: one assigned and no control or format.
  m.kzPage.printable = (c) => !/\p{C}/u.test(String.fromCodePoint(c));
  const measure = new Measure(page.families);
  const pages = document.createElement('div');
  pages.id = 'printPages';
  document.body.append(pages);
  const dialog = document.getElementById('printDialog');
  const findings = document.getElementById('checkDialog');
  let pageRule = null;

  // The paper's size for the print, from the layout; the pages' places carry its margins.
  function setPaper([, , widthMm, heightMm]) {
    const sheet = [...document.styleSheets].find((s) => s.href?.endsWith('/style.css'));
    if (pageRule !== null) sheet.deleteRule(pageRule);
    pageRule = sheet.insertRule(`@page { size: ${widthMm}mm ${heightMm}mm; margin: 0; }`,
                                sheet.cssRules.length);
  }

  // A line of text on its baseline; one wider than its place is set smaller, down to three
  // fifths of its size, and what still does not fit is cut with an ellipsis.
  function text(into, s, { at: [x, y], size, bold = false, maxWidth = 0 }) {
    if (!s) return 0;
    if (maxWidth > 0 && measure.width(s, size, bold) > maxWidth) {
      size = Math.max(size * 3 / 5, size * maxWidth / measure.width(s, size, bold));
      if (measure.width(s, size, bold) > maxWidth) {
        let cut = [...s];
        while (cut.length > 0 && measure.width(cut.join('') + '…', size, bold) > maxWidth) cut.pop();
        s = cut.join('') + '…';
      }
    }
    const metrics = measure.metrics(s, size, bold);
    const ascent = metrics.fontBoundingBoxAscent;
    const span = document.createElement('span');
    span.className = 'sheetText';
    span.textContent = s;
    span.style.font = measure.font(size, bold);
    span.style.lineHeight = `${ascent + metrics.fontBoundingBoxDescent}px`;
    span.style.left = `${x * pxPerPt}px`;
    span.style.top = `${y * pxPerPt - ascent}px`;
    into.append(span);
    return metrics.width / pxPerPt;
  }

  function rule(into, [left, right, y, thickness]) {
    const bar = document.createElement('div');
    bar.className = 'sheetRule';
    Object.assign(bar.style, { left: `${left}pt`, top: `${y}pt`, width: `${right - left}pt`,
                               height: `${thickness}pt` });
    into.append(bar);
  }

  function heading(into, sheet, { heading: h }) {
    text(into, sheet.title, h.title);
    text(into, sheet.subtitle, h.subtitle);
    for (const field of h.fields) {
      const width = text(into, field.label, field.text);
      rule(into, [field.text.at[0] + width + h.blankGap, field.blankEnd,
                  field.text.at[1] + h.blankDrop, h.rule[3]]);
    }
    text(into, `/ ${sheet.count}`, h.outOf);
    rule(into, h.rule);
  }

  function keyHeading(into, sheet, { keyHeading: k }) {
    const width = text(into, k.label, k.heading);
    const left = k.heading.at[0] + width + k.titleGap;
    text(into, sheet.title, { at: [left, k.heading.at[1]], size: k.titleSize,
                              maxWidth: k.titleRight - left });
    rule(into, k.rule);
  }

  function footer(into, sheet, { footer: f }, number, total) {
    const at = (x, maxWidth = 0) => ({ at: [x, f.baseline], size: f.size, maxWidth });
    const count = `${number} / ${total}`;
    text(into, count, at(f.centre - measure.width(count, f.size) / 2));
    text(into, sheet.source, at(f.left, f.sourceWidth));
    // The seed lets kazumiru-print --random=SEED make the same order again.
    const order = sheet.seed !== null ? `ランダム順（種 ${sheet.seed}）` : 'ファイル順';
    text(into, order, at(f.right - measure.width(order, f.size)));
  }

  function panel(into, problem, { answer, target: [x, y, width, height], width: panelWidth }) {
    const canvas = document.createElement('canvas');
    canvas.className = 'sheetPanel';
    canvas.width = Math.max(1, Math.round(width / 72 * printDpi));
    canvas.height = Math.max(1, Math.round(height / 72 * printDpi));
    Object.assign(canvas.style, { left: `${x}pt`, top: `${y}pt`, width: `${width}pt`,
                                  height: `${height}pt` });
    m.kzContext = canvas.getContext('2d');
    try {
      m._kzDrawSheetPanel(problem, answer ? 1 : 0, panelWidth, canvas.width, canvas.height);
    } finally {
      m.kzContext = null;
    }
    into.append(canvas);
  }

  // One side set as a textbook: the core's items in an SVG whose box is the side's area, scaled
  // to its place on the paper.
  function textbookSide(into, problem, { answer, target: [x, y, width, height], width: panelWidth }) {
    const side = answerOf(m, m._kzSheetTextbook(problem, answer ? 1 : 0, panelWidth));
    if (side.error !== undefined || !(side.area[2] > 0 && side.area[3] > 0)) return;
    const drawing = document.createElementNS(svg, 'svg');
    drawing.classList.add('sheetPanel');
    drawing.setAttribute('viewBox', side.area.join(' '));
    drawing.setAttribute('preserveAspectRatio', 'none');
    Object.assign(drawing.style, { left: `${x}pt`, top: `${y}pt`, width: `${width}pt`,
                                   height: `${height}pt` });
    for (const item of side.items) {
      let shape;
      if (item.text !== undefined) {
        shape = document.createElementNS(svg, 'text');
        shape.setAttribute('x', item.at[0]);
        shape.setAttribute('y', item.at[1]);
        shape.style.font = item.font;
        shape.textContent = item.text;
      } else if (item.rule) {
        shape = document.createElementNS(svg, 'rect');
        ['x', 'y', 'width', 'height'].forEach((name, i) => shape.setAttribute(name, item.rule[i]));
      } else {
        shape = document.createElementNS(svg, 'path');
        shape.setAttribute('d', item.path);
      }
      drawing.append(shape);
    }
    into.append(drawing);
  }

  // The loaded set's sheet on print-only pages: { paper, answers, columns, style } (style
  // 'textbook' or 'panel', the one chosen by default). Its number of pages, or null when there
  // is nothing to print (the page has said why).
  async function build({ paper = Paper.A4, answers = Answers.Key, columns = 1,
                         style = page.printStyle() } = {}) {
    const textbook = style !== 'panel';
    const { lines } = page.bridge.loaded();
    const layOut = () => {
      page.bridge.receive(page.element('Combo2').value);
      return answerOf(m, m._kzSheet(paper, answers, columns, sheetStyles[textbook ? 'textbook' : 'panel']));
    };
    let sheet = layOut();
    // A textbook sheet is measured in its faces: with them at hand it is laid out again.
    if (textbook && sheet.error === undefined) {
      await page.textbookFaces(lines.join('') + sheet.title + sheet.subtitle, sheet.japanese);
      m._kzForgetMetrics();
      sheet = layOut();
    }
    if (sheet.error !== undefined) {
      if (sheet.error) page.message('エラー', sheet.error);
      return null;
    }
    measure.families = sheet.face;
    if (!textbook) await page.fontsFor(lines);
    await document.fonts.load(measure.font(12, false), sheet.title + sheet.subtitle
      + sheet.source + '名前日付点数解答ランダム順種ファイル0123456789/()（）…').catch(() => {});
    await document.fonts.ready;
    setPaper(sheet.paper);
    const [widthPt, heightPt] = sheet.paper;
    const made = sheet.pages.map((laid, i) => {
      const into = document.createElement('section');
      into.className = 'sheetPage';
      Object.assign(into.style, { width: `${widthPt}pt`, height: `${heightPt}pt` });
      if (laid.heading) (laid.key ? keyHeading : heading)(into, sheet, sheet.places);
      for (const placed of laid.problems) {
        text(into, `(${placed.problem + 1})`, { at: placed.at, size: sheet.places.numberSize });
        for (const p of placed.panels) (textbook ? textbookSide : panel)(into, placed.problem, p);
      }
      footer(into, sheet, sheet.places, i + 1, sheet.pages.length);
      return into;
    });
    pages.replaceChildren(...made);
    document.title = sheet.title || document.title;
    return made.length;
  }

  const originalTitle = document.title;
  // The print dialog's title is the PDF's suggested name: the sheet's title.
  addEventListener('afterprint', () => { document.title = originalTitle; });

  async function print(options) {
    if ((await build(options)) !== null) window.print();
  }

  // "プリントを作る": the sheet's options, then the browser's print.
  function askPrint() {
    dialog.showModal();
  }
  dialog.addEventListener('close', () => {
    if (dialog.returnValue !== 'print') return;
    const value = (name) => Number(dialog.querySelector(`[name="${name}"]:checked`)?.value
                                   ?? dialog.querySelector(`[name="${name}"]`).value);
    print({ paper: value('paper'), answers: value('answers'), columns: value('columns') });
  });

  // The check of the loaded file: its findings, line by line, as kazumiru-check reports them.
  async function check() {
    // The slot faces as the site's web fonts draw them, the brush face first.
    const index = await page.fontIndex().catch(() => null);
    const faces = index ? ['HG行書体', 'ＭＳ 明朝'].map((design) => {
      const family = index.families[design];
      return `${family}\n${index.faces[family].slices.map((s) => s.chars).join('')}\n`;
    }).join('') : '';
    page.bridge.receive(faces);
    const found = answerOf(m, m._kzCheckLoaded());
    if (found.error) {
      page.message('エラー', found.error);
      return null;
    }
    document.getElementById('checkFile').textContent = found.file;
    const rows = found.findings.map((f) => {
      const row = document.createElement('tr');
      row.className = f.severity;
      for (const cell of [String(f.line), f.message]) {
        const td = document.createElement('td');
        td.textContent = cell;
        row.append(td);
      }
      return row;
    });
    document.getElementById('checkFindings').replaceChildren(...rows);
    if (!findings.open) findings.showModal();
    return found;
  }
  document.getElementById('checkOk').addEventListener('click', () => findings.close());

  return {
    build, print, check,
    menuEntries: [
      { id: 'printAction', caption: 'プリントを作る…', run: askPrint },
      { id: 'checkAction', caption: '問題ファイルをチェックする', run: check },
    ],
  };
}
