// The module's own helpers for its drawing calls (canvas_2d.cpp), in the module's scope.
Module['kzString'] = function (at, units) {
  let text = '';
  const start = at >> 1;
  for (let i = 0; i < units; i += 4096)
    text += String.fromCharCode.apply(null, HEAPU16.subarray(start + i, start + Math.min(units, i + 4096)));
  return text;
};
Module['kzColour'] = function (rgba) {
  const r = rgba >>> 24, g = (rgba >>> 16) & 255, b = (rgba >>> 8) & 255, a = (rgba & 255) / 255;
  return 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')';
};
// Where text is measured and glyphs are drawn to find their ink, never shown.
Module['kzScratchContext'] = function () {
  if (!Module.kzScratch)
    Module.kzScratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  return Module.kzScratch;
};
