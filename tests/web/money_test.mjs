// The workbench's money arithmetic on a table of cases: text in, ten-thousandths, text out.
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const money = await import(path.join(here, "..", "..", "web", "money.js"));

const parsed = [
  ["2759.46", 27594600n], ["-500", -5000000n], ["1,000.50", 10005000n], [" 0.0001 ", 1n],
  ["999999999999999.9999", 9999999999999999999n], ["+12.", 120000n],
  ["1.23456", null], ["1e3", null], ["", null], ["12,34.5.6", null], ["0x10", null], ["--1", null],
];
for (const [text, value] of parsed) assert.equal(money.parse(text), value, `parse ${text}`);

const shown = [[27594600n, "2759.46", "2,759.46"], [-12405400n, "-1240.54", "-1,240.54"], [0n, "0", "0.00"],
               [1n, "0.0001", "0.0001"], [10000000000n, "1000000", "1,000,000.00"], [-5000n, "-0.5", "-0.50"]];
for (const [value, text, formatted] of shown) {
  assert.equal(money.toText(value), text);
  assert.equal(money.format(value), formatted);
  assert.equal(money.fromService(text), value);
}
assert.equal(money.fromService(null), 0n);
assert.throws(() => money.fromService("12abc"));

// Local amounts at a rate, to cents, half away from zero.
const local = [[10000000n, "7.1", 71000000n], [1n, "7.1", 0n], [7042n, "7.1", 50000n], [-7042n, "7.1", -50000n],
               [123450n, "1", 123500n], [10000n, "6.812345", 68100n],
               [10000n, "0.30000000000000004", 3000n]];
for (const [amountFor, rate, value] of local) assert.equal(money.toLocal(amountFor, rate), value, `${amountFor} at ${rate}`);
assert.throws(() => money.toLocal(1n, "-1"));
console.log("workbench_money: 1 passed, 0 failed");
