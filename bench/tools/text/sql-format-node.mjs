// Formats one SQL file with the bundled sql-formatter script under node, for comparison with the
// same script in JavaScriptCore:  node sql-format-node.mjs <script> <sql file> <runs>
// Prints the mean milliseconds per format of the file. Like our formatter, which formats
// "select 1" once at start-up, the script is warmed up with that query alone, not with the input.
import fs from 'node:fs';
import vm from 'node:vm';

const [script, input, runsText] = process.argv.slice(2);
const context = vm.createContext({});
vm.runInContext(fs.readFileSync(script, 'utf8'), context);
const sql = fs.readFileSync(input, 'utf8');
const runs = Math.max(1, Number(runsText) || 1);
context.sqlFormatter.format('select 1');
const start = process.hrtime.bigint();
for (let i = 0; i < runs; ++i) {
  context.sqlFormatter.format(sql);
}
const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
console.log((elapsed / runs).toFixed(3));
