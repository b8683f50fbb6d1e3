// Copies the icons that the symbol table (src/symbols/symbols.json) maps, and the table itself,
// into symbols/. The build fails when the table names an icon the icon set does not have.
import fs from 'node:fs';
import path from 'node:path';

export default async function ({ root, modules, copy, write }) {
  const table = JSON.parse(fs.readFileSync(path.join(root, 'src/symbols/symbols.json'), 'utf8'));
  const icons = new Set([table.fallback, ...Object.values(table.symbols)]);
  for (const icon of icons) {
    if (!/^(outline|filled)\/[a-z0-9-]+$/.test(icon)) {
      throw new Error(`symbols.json: "${icon}" is not of the form outline/name or filled/name`);
    }
    const source = path.join(modules, '@tabler/icons/icons', `${icon}.svg`);
    if (!fs.existsSync(source)) {
      throw new Error(`symbols.json: no icon ${icon} in @tabler/icons`);
    }
    copy(path.relative(root, source), `symbols/${icon}.svg`);
  }
  copy(path.join(modules, '@tabler/icons/LICENSE'), 'symbols/LICENSE');
  write('symbols/symbols.json', JSON.stringify({ fallback: table.fallback, symbols: table.symbols }));
}
