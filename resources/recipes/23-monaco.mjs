// The visual diff's page: its template (src/monaco/monaco-editor.html) and the Monaco editor's
// browser build (monaco-editor, AMD loader and its files), served together from "monaco/".
import fs from 'node:fs';
import path from 'node:path';

export default async function ({ out, copy, modules }) {
  const expected = '0.57.0';
  const found = JSON.parse(fs.readFileSync(path.join(modules, 'monaco-editor', 'package.json'), 'utf8')).version;
  if (found !== expected) {
    throw new Error(`monaco-editor is ${found}, the visual diff needs ${expected}`);
  }
  copy('node_modules/monaco-editor/min/vs', 'monaco/vs');
  copy('src/monaco/monaco-editor.html', 'monaco/monaco-editor.html');
  fs.writeFileSync(path.join(out, 'monaco', 'LICENSES'),
    'monaco-editor (MIT); see its package in resources/node_modules.\n');
}
