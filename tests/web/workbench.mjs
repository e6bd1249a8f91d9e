// The workbench in headless Chromium against a real davuzd on the demo ledger: sign in, list a
// partner, save a partial settlement, find it in the log, undo it, a refused save, automatic run.
import { spawn, execFileSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const work = process.env.WORKBENCH_WORK;
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(work, "node_modules", "index.js"))("playwright-core");

const run = path.join(work, "run");
const shots = path.join(work, "screenshots");
rmSync(run, { recursive: true, force: true });
rmSync(shots, { recursive: true, force: true });
mkdirSync(run, { recursive: true });
mkdirSync(shots, { recursive: true });

const adminToken = randomBytes(18).toString("hex");
const chtToken = randomBytes(18).toString("hex");
const sha256 = (text) => createHash("sha256").update(text).digest("hex");

let daemon = null;
let context = null;
let failed = false;

function fail(message) {
  throw new Error(message);
}

async function startDavuzd() {
  const ledger = path.join(run, "ledger.db");
  execFileSync(process.env.DAVUZ_BIN, ["init", ledger, "--demo"], { stdio: "ignore" });
  writeFileSync(path.join(run, "users.json"), JSON.stringify({
    users: [{ token_sha256: sha256(adminToken), user: "administrator", lang: "en", trusted: false },
            { token_sha256: sha256(chtToken), user: "administrator", lang: "cht", trusted: false }],
  }));
  daemon = spawn(process.env.DAVUZD_BIN, ["--ledger", ledger, "--users", path.join(run, "users.json"),
                                          "--listen", "127.0.0.1:0", "--web", process.env.WORKBENCH_WEB],
                 { stdio: ["ignore", "pipe", "pipe"] });
  const log = [];
  daemon.stderr.on("data", (chunk) => log.push(chunk.toString()));
  daemon.on("exit", () => writeFileSync(path.join(run, "davuzd.log"), log.join("")));
  return await new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error("davuzd did not start: " + log.join(""))), 15000);
    daemon.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/[^\s]+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    daemon.on("exit", (code) => reject(new Error(`davuzd ended (${code}): ${log.join("")}`)));
  });
}

let step = 0;
async function shot(page, name) {
  step += 1;
  await page.screenshot({ path: path.join(shots, `${String(step).padStart(2, "0")}-${name}.png`), fullPage: true });
}

async function idle(page) {
  await page.locator("#busy").waitFor({ state: "hidden" });
}

async function textOf(page, selector) {
  return (await page.locator(selector).textContent()).trim();
}

async function expectText(page, selector, pattern) {
  const locator = page.locator(selector).filter({ hasText: pattern });
  try {
    await locator.first().waitFor({ timeout: 15000 });
  } catch (error) {
    fail(`${selector} never showed ${pattern}; it shows: ${await textOf(page, selector).catch(() => "(nothing)")}`);
  }
}

function row(page, table, number) {
  return page.locator(`#${table} tbody tr[data-number="${number}"]`);
}

async function remaining(page, table, number) {
  return (await row(page, table, number).locator("td").nth(6).textContent()).trim();
}

async function signIn(page, token) {
  await page.fill("#token", token);
  await page.click('#sign-in-form button[type="submit"]');
  await page.locator("#workbench").waitFor();
  await idle(page);
}

async function choose(page, table, number, amount) {
  const tr = row(page, table, number);
  await tr.locator('input[type="checkbox"]').check();
  if (amount !== undefined) await tr.locator("input.amount").fill(amount);
}

async function main() {
  const base = await startDavuzd();
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  context = await chromium.launchPersistentContext(path.join(run, "profile"), {
    executablePath: process.env.CHROMIUM, headless: true, args, viewport: { width: 1400, height: 900 },
    timeout: 20000,
  });
  context.setDefaultTimeout(15000);
  const page = context.pages()[0] || (await context.newPage());
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error" && !/Failed to load resource/.test(message.text())) pageErrors.push(message.text());
  });

  // Sign in: a wrong token is refused with a message, the right one opens the workbench.
  await page.goto(base + "/");
  await shot(page, "sign-in");
  await page.fill("#token", "not-a-token");
  await page.click('#sign-in-form button[type="submit"]');
  await expectText(page, "#sign-in-message", "not accepted");
  await signIn(page, adminToken);

  // A partner found by number: its invoices and bills on the left, its receipts on the right.
  await page.fill("#partner-search", "c004");
  await row(page, "debit-table", "XSFP000004").waitFor();
  await row(page, "credit-table", "SKD000004").waitFor();
  if (!(await page.locator("#partner option:checked").textContent()).includes("C004")) fail("C004 is not chosen");
  if ((await remaining(page, "debit-table", "XSFP000004")) !== "2,759.46") fail("XSFP000004 does not show 2,759.46");
  await shot(page, "partner");

  // The payable side lists a vendor's invoices against its payments, then back to customers.
  await page.selectOption("#side", "ap");
  await idle(page);
  await page.fill("#partner-search", "S001");
  await row(page, "debit-table", "CGFP000001").waitFor();
  await row(page, "credit-table", "FKD000017").waitFor();
  await page.selectOption("#side", "ar");
  await idle(page);
  await page.fill("#partner-search", "c004");
  await row(page, "debit-table", "XSFP000004").waitFor();

  // A partial settlement: 1000.00 of the invoice against 1000.00 of the receipt.
  await choose(page, "debit-table", "XSFP000004", "1000");
  await choose(page, "credit-table", "SKD000004");
  await expectText(page, "#total-difference", "-3,000.00");
  if (await page.isEnabled("#save")) fail("save is offered with a difference");
  await row(page, "credit-table", "SKD000004").locator("input.amount").fill("1,000.00");
  await expectText(page, "#total-difference", /^0\.00/);
  await expectText(page, "#total-debit", "1,000.00");
  if ((await page.inputValue("#kind")) !== "0") fail("the kind is not receipt settlement");
  await shot(page, "composed");
  await page.click("#save");
  await expectText(page, "#compose-message", "verification number 1");
  await idle(page);
  await expectText(page, '#debit-table tbody tr[data-number="XSFP000004"]', "1,759.46");
  await expectText(page, '#credit-table tbody tr[data-number="SKD000004"]', "3,000.00");
  await shot(page, "saved");

  // The log of the period shows it with its totals row; one verification opens.
  await page.click("#log-show");
  await idle(page);
  await expectText(page, "#log-table tbody", "XSFP000004");
  await expectText(page, "#log-table tfoot", "1,000.00");
  await page.click('#log-table button[data-check="1"]');
  await page.locator("#detail").waitFor();
  await expectText(page, "#detail-table tbody", "SKD000004");
  await shot(page, "log");

  // Undo, with a confirmation: the documents are open again for their whole amounts.
  await page.click("#undo");
  await page.locator("#confirm").waitFor();
  await shot(page, "confirm-undo");
  await page.click("#confirm-yes");
  await expectText(page, "#log-message", "Verification 1 undone");
  await idle(page);
  await expectText(page, '#debit-table tbody tr[data-number="XSFP000004"]', "2,759.46");
  await expectText(page, '#credit-table tbody tr[data-number="SKD000004"]', "4,000.00");
  if (await page.locator("#log-table tbody tr").count()) fail("the log still lists the undone verification");
  await shot(page, "undone");

  // Refused: another clerk settles the invoice meanwhile; the component's message is shown and
  // the page takes the amounts the refusal reports.
  await choose(page, "debit-table", "XSFP000004");
  await choose(page, "credit-table", "SKD000004", "2759.46");
  const other = await fetch(base + "/v1/NewBillCheck/SaveCheckinfo", {
    method: "POST", headers: { Authorization: "Bearer " + adminToken, "Content-Type": "application/json" },
    body: readFileSync(path.join(here, "..", "apps", "davuz", "cases", "settlement.json")),
  });
  if (other.status !== 200) fail(`the other save answered ${other.status}`);
  await page.click("#save");
  await expectText(page, "#compose-message", "Not saved");
  await expectText(page, "#compose-message", "XSFP000004");
  await expectText(page, "#compose-message", "0x800440B2");
  if ((await remaining(page, "debit-table", "XSFP000004")) !== "0.00") fail("the refusal's amounts are not shown");
  await shot(page, "refused");

  // Automatic verification of C001, after its preview.
  await page.fill("#partner-search", "C001");
  await row(page, "debit-table", "XSFP000001").waitFor();
  await page.click("#auto");
  await page.locator("#confirm table.preview").waitFor();
  await expectText(page, "#confirm table.preview", "keeps its balance");
  await expectText(page, "#confirm table.preview", "in part");
  await shot(page, "auto-preview");
  await page.click("#confirm-yes");
  await expectText(page, "#compose-message", "Automatic verification done");
  await idle(page);
  await expectText(page, '#debit-table tbody tr[data-number="XSFP000001"]', "7,339.40");
  if (await row(page, "credit-table", "SKD000001").count()) fail("SKD000001 is still open");
  await shot(page, "auto-done");

  // Signed in as a user of Traditional Chinese, a refusal comes in that language.
  await page.click("#sign-out");
  await page.locator("#sign-in").waitFor();
  await signIn(page, chtToken);
  await page.fill("#partner-search", "C004");
  await row(page, "debit-table", "QTYS000002").waitFor();
  await choose(page, "debit-table", "QTYS000002");
  await choose(page, "credit-table", "SKD000004", "800");
  const bill = (contact, type, billId) => ({
    FContactID: contact, FCheckType: 0, FCheckManer: 1, FCheckDate: "2026-12-15", FBCheckFor: true,
    FCheckAmount: "800", FCheckAmountFor: "800", FType: type, FIsInit: 0, FBillID: billId, FRP: 1,
    FItemClassID: 1, FCustomer: 1004, FCurrencyID: 1, FExchangeRate: 1 });
  const meanwhile = await fetch(base + "/v1/NewBillCheck/SaveCheckinfo", {
    method: "POST", headers: { Authorization: "Bearer " + adminToken, "Content-Type": "application/json" },
    body: JSON.stringify({ vctBill: [bill(22, 1, 2), bill(28, 5, 4)], vctDetail: [], arp: true }),
  });
  if (meanwhile.status !== 200) fail(`the save meanwhile answered ${meanwhile.status}`);
  await page.click("#save");
  await expectText(page, "#compose-message", "單據:QTYS000002");
  if ((await textOf(page, "#save")) !== "保存核銷") fail("the page does not speak Traditional Chinese");
  await shot(page, "refused-cht");

  if (pageErrors.length) fail("the page reported errors: " + pageErrors.join("; "));
}

const guard = setTimeout(() => {
  console.error("workbench_browser: took longer than 75 s");
  process.exit(1);
}, 75000);

try {
  await main();
  console.log(`workbench_browser: passed; screenshots in ${shots}`);
} catch (error) {
  failed = true;
  console.error("workbench_browser: FAILED: " + (error && error.stack ? error.stack : error));
  try {
    const page = context && context.pages()[0];
    if (page) await page.screenshot({ path: path.join(shots, "failure.png"), fullPage: true });
  } catch (ignored) {
    // the failure is reported all the same
  }
} finally {
  clearTimeout(guard);
  if (context) await context.close().catch(() => {});
  if (daemon && daemon.exitCode === null) {
    daemon.kill("SIGTERM");
    await new Promise((resolve) => daemon.once("exit", resolve));
  }
}
process.exit(failed ? 1 : 0);
