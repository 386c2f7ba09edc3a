// node dump.js CORE.js PREPARED...: the WebAssembly core's dump of each prepared file, written
// to standard output byte for byte as the core wrote it.
'use strict';
const fs = require('fs');
const path = require('path');

async function main(corePath, preparedFiles) {
    const factory = require(path.resolve(corePath));
    // Given no bytes, the module would fetch() its own path, which node cannot.
    const wasmBinary = fs.readFileSync(corePath.replace(/\.js$/, '.wasm'));
    const core = await factory({ wasmBinary });
    for (const file of preparedFiles) {
        const text = fs.readFileSync(file).toString('utf8');
        const start = core._kazumiruInput(text.length) / 2;
        const units = core.HEAPU16; // read after the call: growing the memory replaces it
        for (let i = 0; i < text.length; ++i)
            units[start + i] = text.charCodeAt(i);
        const size = core._kazumiruDump();
        const at = core._kazumiruOutput();
        const bytes = core.HEAPU8.subarray(at, at + size);
        for (let written = 0; written < size;)
            written += fs.writeSync(1, bytes, written, size - written);
    }
}

main(process.argv[2], process.argv.slice(3)).catch((error) => {
    console.error(error);
    process.exit(1);
});
