// The bundled sample sets: the site's index of them (written when the site is put together)
// and their files' bytes, fetched from the page's own origin.
import { decode } from './decode.js';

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

// As the desktop's load keeps a file's lines: at most 201, line ends (CR, LF, CRLF) removed,
// the blank lines that end the file dropped, composed (NFC), each cut at 4096 units.
// The bundled sets are code page 932 and UTF-8; until the core's load reads files in the page
// (with its encoding rule), UTF-8 and UTF-16 by their marks, strict UTF-8, else code page 932
// read as the desktop reads it.
export function readLines(bytes) {
  let text;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    text = new TextDecoder('utf-8').decode(bytes.subarray(3));
  } else if (bytes[0] === 0xff && bytes[1] === 0xfe) {
    text = new TextDecoder('utf-16le').decode(bytes.subarray(2));
  } else if (bytes[0] === 0xfe && bytes[1] === 0xff) {
    text = new TextDecoder('utf-16be').decode(bytes.subarray(2));
  } else {
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      text = decode(bytes, 'CP932').text;
    }
  }
  const lines = text.split(/\r\n|\r|\n/);
  if (/(\r\n|\r|\n)$/.test(text)) lines.pop();
  const blank = (line) => /^[ \u3000]*$/.test(line);
  let end = lines.length;
  while (end > 0 && blank(lines[end - 1])) --end;
  return lines.slice(0, Math.min(end, 201)).map((line) => cut(cut(line).normalize('NFC')));
}

function cut(line) {
  const limit = 4096;
  if (line.length <= limit) return line;
  const last = line.charCodeAt(limit - 1);
  return line.slice(0, last >= 0xd800 && last <= 0xdbff ? limit - 1 : limit);
}
