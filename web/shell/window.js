// The window as a page: every control of the design (the module's control table) as a DOM
// element at its design place, with its caption, colours and face; each element's id is the
// control's design name, as the desktop's objectName ("Command5_0" for Command5(0)).

const css = (rgb) => (rgb ? `rgb(${rgb[0]}, ${rgb[1]}, ${rgb[2]})` : '');

function place(element, twips, perPixel) {
  const [left, top, width, height] = twips.map((t) => t / perPixel);
  Object.assign(element.style, { left: `${left}px`, top: `${top}px`,
                                 width: `${width}px`, height: `${height}px` });
}

function paint(element, d, families) {
  if (d.background) element.style.backgroundColor = css(d.background);
  if (d.text) element.style.color = css(d.text);
  if (d.face) {
    element.style.fontFamily = families[d.face];
    element.style.fontSize = `${d.points}pt`; // CSS points: 96 px to the inch, as the design's
  }
  element.style.fontStyle = d.italic ? 'italic' : 'normal'; // the frame's italic is its own
}

// An option button or a check box: the input bears the design name, its caption is its label.
function choice(type, d, group) {
  const label = document.createElement('label');
  const input = document.createElement('input');
  input.type = type;
  input.id = d.name;
  if (group) input.name = group;
  input.checked = d.initiallyOn;
  label.append(input, document.createTextNode(d.caption ?? ''));
  return { outer: label, control: input };
}

function create(d, design) {
  const group = d.name.replace(/_\d+$/, '');
  switch (d.kind) {
    case 'label': {
      const l = document.createElement('div');
      l.id = d.name;
      l.textContent = d.caption ?? '';
      return { outer: l, control: l };
    }
    case 'checkBox':
      return choice('checkbox', d);
    case 'optionButton':
      return choice('radio', d, group);
    case 'comboBox': {
      // Editable, with its list: a teacher may type any count.
      const box = document.createElement('span');
      const input = document.createElement('input');
      input.id = d.name;
      input.value = d.caption ?? '';
      input.setAttribute('list', `${d.name}-choices`);
      input.autocomplete = 'off';
      const list = document.createElement('datalist');
      list.id = `${d.name}-choices`;
      for (const text of design.countChoices) list.append(new Option(text));
      box.append(input, list);
      return { outer: box, control: input };
    }
    case 'groupBox': {
      const frame = document.createElement('fieldset');
      frame.id = d.name;
      const legend = document.createElement('legend');
      legend.textContent = d.caption ?? '';
      frame.append(legend);
      return { outer: frame, control: frame };
    }
    case 'pushButton': {
      const b = document.createElement('button');
      b.type = 'button';
      b.id = d.name;
      b.textContent = d.caption ?? '';
      return { outer: b, control: b };
    }
    case 'displayPanel': {
      // The panel's surface is drawn by the core; the greetings lie on it as labels.
      const panel = document.createElement('div');
      panel.className = 'panel';
      const canvas = document.createElement('canvas');
      canvas.id = d.name;
      canvas.tabIndex = 0;
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', '問題');
      panel.append(canvas);
      return { outer: panel, control: canvas, inside: panel };
    }
    case 'fileList': {
      const list = document.createElement('select');
      list.id = d.name;
      list.size = 2; // a list box, never a drop-down
      list.setAttribute('aria-label', '問題ファイル');
      return { outer: list, control: list };
    }
  }
  throw new Error(`no element for a control of kind ${d.kind}`);
}

// Creates the window's controls in root (the page's Form1) in the table's order, a later
// sibling on top, and returns them by design name: { element: the control, outer: what is
// placed }.
export function buildWindow(root, design) {
  const controls = new Map();
  const parents = new Map([['Form1', root]]);
  root.style.width = `${design.client[0]}px`;
  root.style.height = `${design.client[1]}px`;
  for (const d of design.controls) {
    const made = create(d, design);
    made.outer.classList.add('control', d.kind);
    if (d.followsText) made.outer.classList.add('follows-text');
    if (d.centred) made.outer.classList.add('centred');
    place(made.outer, d.twips, design.twipsPerPixel);
    if (d.followsText) {
      made.outer.style.width = '';
      made.outer.style.height = '';
    }
    paint(made.outer, d, design.faces);
    const parent = parents.get(d.parent);
    if (!parent) throw new Error(`${d.name}: no parent ${d.parent}`);
    parent.append(made.outer);
    parents.set(d.name, made.inside ?? made.outer);
    controls.set(d.name, { element: made.control, outer: made.outer, design: d });
  }
  return controls;
}
