// The release's label ("版 …") in a free place of the window as the layout pass left it: right
// under the display panel, as far right as no control stands in its way (with the page, it
// scales down below the design's minimum). Only where no such place is left does it go to the
// window's corner.

const gap = 4; // pixels kept clear between the label and a control

const intersects = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The places of the window's own controls, hidden ones included (a pause shows them).
function boxes(root, label) {
  const placed = [];
  for (const child of root.children) {
    if (child === label) continue;
    const { left, top, width, height } = child.style;
    if (!left || !top) continue;
    const l = parseFloat(left);
    const t = parseFloat(top);
    // A control that follows its text has no set size: its own, where it shows.
    const w = width ? parseFloat(width) : child.offsetWidth;
    const h = height ? parseFloat(height) : child.offsetHeight;
    placed.push({ element: child, left: l, top: t, right: l + w, bottom: t + h });
  }
  return placed;
}

// The label's box in the window: the free place right under the panel furthest right, or null.
export function versionPlace(placed, panelOuter, width, height) {
  const panel = placed.find((b) => b.element === panelOuter);
  if (!panel) return null;
  const others = placed.filter((b) => b !== panel);
  const top = panel.bottom + 1;
  const rights = [panel.right, ...others.map((b) => b.left - gap)].sort((a, b) => b - a);
  for (const right of rights) {
    const box = { left: right - width, top, right, bottom: top + height };
    if (right > panel.right || box.left < panel.left) continue;
    if (!others.some((b) => intersects(b, { ...box, left: box.left - gap, bottom: box.bottom + 1 }))) return box;
  }
  return null;
}

// root: Form1; label: the version's element; layout: layout.js's.
export function wireVersionPlace({ root, label, panelOuter, layout }) {
  root.append(label); // scaled with the window below its minimum
  label.classList.add('placed');
  function place() {
    const box = versionPlace(boxes(root, label), panelOuter, label.offsetWidth, label.offsetHeight);
    label.classList.toggle('cornered', !box);
    Object.assign(label.style, box ? { left: `${box.left}px`, top: `${box.top}px` } : { left: '', top: '' });
  }
  layout.listeners.push(place);
  // Its text arrives once the offline copy is kept.
  new MutationObserver(place).observe(label, { childList: true, characterData: true, subtree: true });
  place();
  return { place };
}
