#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz corpus from the bundled examples and the typesetter
test lines. Seeds are named seed-*, so a rerun replaces them and keeps what fuzzing added."""
import hashlib
import pathlib
import re

here = pathlib.Path(__file__).resolve().parent
root = here.parents[1]
corpus = here / 'corpus'


def decode(raw):
    for bom, codec in ((b'\xef\xbb\xbf', 'utf-8'), (b'\xff\xfe', 'utf-16-le'),
                       (b'\xfe\xff', 'utf-16-be')):
        if raw.startswith(bom):
            return raw[len(bom):].decode(codec, 'replace')
    try:
        return raw.decode('utf-8')
    except UnicodeDecodeError:
        return raw.decode('cp932', 'replace')


def narrow(c):
    return 0x20 <= ord(c) <= 0x7e or 0xff61 <= ord(c) <= 0xff9f


def classified(line):
    if not any(narrow(c) for c in line):
        return 1, line
    if line.startswith('&'):
        return 2, line[1:]
    return 0, line


def units(text):
    return text.encode('utf-16-le')


def run_input(lines):
    """Kind byte, then the line's units, lines ended by U+000A."""
    out = b''
    for n, line in enumerate(lines):
        kind, text = classified(line)
        out += bytes([kind]) + units(text)
        if n + 1 < len(lines):
            out += units('\n')
    return out


def write(target, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    name = 'seed-' + hashlib.sha1(data).hexdigest()[:16]
    (folder / name).write_bytes(data)


def test_lines():
    source = (root / 'tests' / 'tst_typesetter.cpp').read_text(encoding='utf-8')
    pattern = r'(?:row|rootRow|both|newRow)\(\s*"[^"]*"\s*(?:,|\)\s*<<)\s*u?"((?:[^"\\]|\\.)*)"'
    lines = []
    for match in re.finditer(pattern, source):
        text = match.group(1).encode('utf-8').decode('unicode_escape').encode('latin-1')
        lines.append(text.decode('utf-8', 'replace'))
    return sorted(set(lines))


def main():
    for folder in corpus.glob('*'):
        for seed in folder.glob('seed-*'):
            seed.unlink()
    examples = sorted((root / 'examples').glob('*/*.txt'))
    example_lines = []
    for path in examples:
        raw = path.read_bytes()
        write('loader', raw)
        write('checker', raw)
        lines = decode(raw).splitlines()
        example_lines += lines
        # The same text in the other encodings the loader reads.
        text = '\r\n'.join(lines) + '\r\n'
        if path == examples[0]:
            write('loader', b'\xff\xfe' + text.encode('utf-16-le'))
            write('loader', b'\xfe\xff' + text.encode('utf-16-be'))
            write('loader', b'\xef\xbb\xbf' + '\r'.join(lines).encode('utf-8'))
            # One line past the line limit, then a line the limit leaves alone.
            write('loader', b'x' * 4100 + b'\n[1/2]\n')
        for start in range(0, min(len(lines), 24), 6):
            write('typesetters', run_input(lines[start:start + 6]))
    for line in test_lines():
        write('typesetters', run_input([line, line]))
        write('diagnostics', b'\x01' + units(line))
        if 'r' in line:  # the answer side reads only "r[" differently
            write('diagnostics', b'\x00' + units(line))
    notation = [line for line in sorted(set(example_lines)) if classified(line)[0] == 0]
    for line in notation[::8]:
        write('diagnostics', b'\x01' + units(line))


main()
