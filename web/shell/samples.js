// The bundled sample sets: the site's index of them (written when the site is put together)
// and their files' bytes, fetched from the page's own origin.

export async function bundledIndex() {
  const response = await fetch('examples/index.json');
  if (!response.ok) throw new Error(`examples/index.json: ${response.status}`);
  return (await response.json()).folders;
}

export async function fetchSample(folder, name) {
  const path = `examples/${encodeURIComponent(folder)}/${encodeURIComponent(name)}`;
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The lines the core's load keeps of a file's bytes (bridge: drill.js's): at most 201, in the
// encoding the core's rule chooses, line ends removed, the blank lines that end it dropped.
export function readLinesWith(bridge, bytes) {
  const at = bridge.m._kzFileBytes(bytes.length);
  bridge.m.HEAPU8.set(bytes, at);
  return JSON.parse(bridge.wide(bridge.m._kzReadLines())).lines;
}
