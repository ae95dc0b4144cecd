// The WebAssembly reader of the zxing-wasm package installed in MODULES_DIR
// (setup_zxing_wasm.sh), and grey-scale PGM images (P5) in the form it reads.
// The reader is handed its own .wasm file from that folder; any attempt to
// fetch something fails.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

// The package's reader module, prepared to read.
export async function openReader(modulesDir) {
  globalThis.fetch = () => {
    throw new Error("the reader must not download anything");
  };
  const pkg = join(modulesDir, "node_modules", "zxing-wasm", "dist");
  const reader = await import(pathToFileURL(join(pkg, "es", "reader", "index.js")).href);
  await reader.prepareZXingModule({
    overrides: {
      wasmBinary: readFileSync(join(pkg, "reader", "zxing_reader.wasm")),
      // Only the package's own files, never an address elsewhere.
      locateFile: (path) => join(pkg, "reader", path),
    },
    fireImmediately: true,
  });
  return reader;
}

// The image of a binary PGM file as RGBA image data.
export function readPgm(file) {
  const buf = readFileSync(file);
  // Header: "P5", width, height, maximum, each after white space.
  const fields = [];
  let pos = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(buf[pos]))) ++pos;
    const start = pos;
    while (!/\s/.test(String.fromCharCode(buf[pos]))) ++pos;
    fields.push(buf.toString("ascii", start, pos));
  }
  ++pos;
  if (fields[0] !== "P5") throw new Error(file + ": not a binary grey-scale image");
  const width = Number(fields[1]);
  const height = Number(fields[2]);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    data.fill(buf[pos + i], 4 * i, 4 * i + 3);
    data[4 * i + 3] = 255;
  }
  return { width, height, data, colorSpace: "srgb" };
}
