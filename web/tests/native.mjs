// The desktop's side of the comparisons: kazumiru-check and the load's lines (tests/loaded_lines)
// from the native build, whose paths ctest hands over in the environment.
import { execFile } from 'node:child_process';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { sourceDir } from './browser.mjs';

const run = promisify(execFile);
const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen', LC_ALL: 'C.UTF-8' };

export const check = process.env.KAZUMIRU_CHECK;
export const loadedLinesTool = process.env.KAZUMIRU_LOADED_LINES;
export const tablePairs = process.env.KAZUMIRU_TABLE_PAIRS;
// Why a comparison cannot run: the native tools were not given.
export const missing = check && loadedLinesTool ? null
  : 'needs KAZUMIRU_CHECK and KAZUMIRU_LOADED_LINES (ctest --preset ci sets them)';

export async function workDir(name) {
  const dir = path.join(process.env.KAZUMIRU_TEST_WORK ?? path.join(sourceDir, 'build', 'web-tests'), name);
  await rm(dir, { recursive: true, force: true });
  await mkdir(dir, { recursive: true });
  return dir;
}

// The bundled samples, in their grade folders.
export async function bundledSamples() {
  const root = path.join(sourceDir, 'examples');
  const files = [];
  for (const folder of (await readdir(root)).sort()) {
    for (const name of (await readdir(path.join(root, folder))).sort())
      if (name.endsWith('.txt')) files.push({ folder, name, file: path.join(root, folder, name) });
  }
  return files;
}

// kazumiru-check --dump's lines for a file (a file with errors is dumped all the same).
export async function nativeDump(file) {
  try {
    return (await run(check, ['--dump', file], { env, maxBuffer: 1 << 26 })).stdout;
  } catch (error) {
    if (error.code === 1 && error.stdout) return error.stdout;
    throw error;
  }
}

// The name as the dump shows it and the lines as the load keeps them.
export async function loadedLines(file) {
  const { stdout } = await run(loadedLinesTool, [file], { env, maxBuffer: 1 << 26 });
  const lines = stdout.split('\n');
  lines.pop(); // after the last line feed
  return { name: lines[0], lines: lines.slice(1) };
}

// The typesetter table's pairs, a hundred to a file as a problem file holds them.
export async function tableFiles(dir) {
  if (!tablePairs) return [];
  const lines = (await readFile(tablePairs, 'utf8')).split('\n');
  if (lines.at(-1) === '') lines.pop();
  const files = [];
  for (let i = 0; i < lines.length; i += 200) {
    const file = path.join(dir, `table_${String(i / 200).padStart(2, '0')}.txt`);
    await writeFile(file, lines.slice(i, i + 200).map((l) => `${l}\n`).join(''));
    files.push(file);
  }
  return files;
}

// DIR/NNN.png of every pair of the file, as kazumiru-check --png renders the panel (with the
// options given: ['--style', 'textbook']).
export async function nativePngs(file, dir, options = []) {
  await run(check, ['--png', dir, ...options, file], { env }).catch((error) => {
    if (error.code !== 1) throw error;
  });
  return dir;
}
