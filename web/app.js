// The workbench page: signs in with a token, lists a partner's open documents, composes and
// saves a verification, runs the automatic one after a preview, shows the log and undoes.
import * as api from "./api.js";
import * as money from "./money.js";
import { t, setLanguage, current, known, languageOfServiceTexts } from "./texts.js";

const $ = (id) => document.getElementById(id);

// The lists of each side: the debit documents and the settling ones (receipts or payments,
// advances), as NewBillCheck.getlist offers them for verification by document.
const SIDES = {
  ar: { arp: true, debit: 1, receipts: 5, advances: -5, partnerClass: 1 },
  ap: { arp: false, debit: 2, receipts: 6, advances: -6, partnerClass: 8 },
};
const KIND_NAMES = {
  ar: { 0: "Receipt settlement", 1: "Advance receipt against receivable" },
  ap: { 0: "Payment settlement", 1: "Advance payment against payable" },
};

const state = {
  side: "ar",
  debit: [],
  credit: [],
  partners: new Map(),  // FCustomer -> {id, name, number}
  partner: 0,
  chosen: new Map(),  // FID -> amount text as typed
  openCheck: 0,
  logShown: false,
  busy: 0,
};

// ---- small helpers --------------------------------------------------------------------------

function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === "className") node.className = value;
    else if (key === "text") node.textContent = value;
    else if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value);
  }
  for (const child of children) node.append(child);
  return node;
}

function say(id, text, kind = "") {
  const node = $(id);
  node.textContent = text;
  node.className = "message" + (kind ? " " + kind : "");
}

function errorText(error) {
  if (error.network) {
    return error.timedOut ? t("The service did not answer in time; nothing is known to be saved. Refresh and look.")
                          : t("The service cannot be reached. Check the connection and try again.");
  }
  return error.number ? `${error.message} (${error.number})` : error.message;
}

function today() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

function dateOnly(text) {
  return text ? String(text).slice(0, 10) : "";
}

// Runs `work` with the progress line shown and the page's buttons held, so that a long call
// can neither be started twice nor leave the page looking idle.
async function busy(label, work) {
  state.busy += 1;
  $("busy").hidden = false;
  $("busy-text").textContent = t(label) + "…";
  document.body.setAttribute("aria-busy", "true");
  for (const button of document.querySelectorAll("button[data-hold]")) button.disabled = true;
  try {
    return await work();
  } finally {
    state.busy -= 1;
    if (state.busy === 0) {
      $("busy").hidden = true;
      document.body.removeAttribute("aria-busy");
      for (const button of document.querySelectorAll("button[data-hold]")) button.disabled = false;
      updateCompose();
    }
  }
}

// The header id of a document in its own table, as the entry detail and the records take it.
function documentId(row) {
  if (Number(row.FIsInit) === 1) return row.FBegID;
  switch (Number(row.FType) % 10) {
    case 3:
    case 4:
      return row.FInvoiceID;
    case 5:
    case 6:
      return row.FBillID;
    default:
      return row.FRPBillID;
  }
}

// ---- the page's language ------------------------------------------------------------------

// The page's fixed texts, found once in English, and put in the page's language.
const fixedTexts = [];
function collectFixedTexts() {
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const [, before, english, after] = /^(\s*)([\s\S]*?)(\s*)$/.exec(node.nodeValue);
    if (known(english)) fixedTexts.push([node, before, english, after]);
  }
}

function applyLanguage(code) {
  if (code === current()) return;
  setLanguage(code);
  document.documentElement.lang = { en: "en", chs: "zh-Hans", cht: "zh-Hant" }[current()];
  for (const [node, before, english, after] of fixedTexts) {
    const text = t(english);
    node.nodeValue = before + text + (text.endsWith("：") ? "" : after);  // a full-width colon spaces itself
  }
  document.title = t("Verification workbench");
  $("partner-search").placeholder = t("C004 or a name");
  fillPartners();
  renderDocuments();
}

// ---- sign-in --------------------------------------------------------------------------------

async function signIn(tokenText) {
  await busy("Signing in", async () => {
    try {
      await api.checkToken(tokenText);
    } catch (error) {
      say("sign-in-message", error.status === 401 ? t("This token is not accepted.") : errorText(error), "error");
      return;
    }
    api.setToken(tokenText);
    showWorkbench();
    await loadSide();
  });
}

function showWorkbench() {
  $("sign-in").hidden = true;
  $("workbench").hidden = false;
  $("sign-out").hidden = false;
  $("side").focus();
}

function signOut() {
  api.setToken("");
  location.reload();
}

// ---- open documents -------------------------------------------------------------------------

function getlist(billType, extra = {}) {
  const side = SIDES[state.side];
  const props = Object.assign({ bArp: side.arp, iCheckType: -1, iBillType: billType, iCheckmanner: 0 }, extra);
  return api.call("NewBillCheck", "getlist", { props }).then((answer) => api.rowsOf(answer.result));
}

// Partner numbers come from the bill check list, which names them; it is asked in the
// background and the page works without it.
async function partnerNumbers() {
  const side = SIDES[state.side];
  const lists = [
    { iBillType: side.debit, bTop: true },
    { iBillType: side.receipts, bTop: false },
    { iBillType: side.advances, bTop: false },
  ];
  const answers = await Promise.allSettled(
    lists.map((list) =>
      api.call("CheckInfos", "GetBillCheckList", {
        prop: Object.assign(
          { bArp: side.arp, iCheckType: -1, iCheckManner: 1, DateFrom: "1900-01-01", DateTo: "9999-12-31",
            ItemClassID: side.partnerClass, CurrencyID: 0 },
          list),
      })));
  for (const answer of answers) {
    if (answer.status !== "fulfilled" || !answer.value.result) continue;
    for (const row of api.rowsOf(answer.value.result.FBill)) {
      const partner = state.partners.get(row.FCustomer);
      if (partner && row.FCustomerNo) partner.number = String(row.FCustomerNo).trim();
    }
  }
}

async function loadSide() {
  await busy("Listing open documents", async () => {
    const side = SIDES[state.side];
    try {
      // Receipts that an undo handed back to verification by association (state 3) may still be
      // verified by document: the settling lists offer them too.
      const settling = { bIncludeArBill: true };
      const [debit, receipts, advances] = await Promise.all([
        getlist(side.debit), getlist(side.receipts, settling), getlist(side.advances, settling)]);
      const seen = new Set();
      state.debit = debit;
      // A refund is offered both with the receipts and with the advances: listed once.
      state.credit = receipts.concat(advances).filter((row) => !seen.has(row.FID) && seen.add(row.FID));
    } catch (error) {
      say("compose-message", errorText(error), "error");
      return;
    }
    const partners = new Map();
    for (const row of state.debit.concat(state.credit)) {
      const known = state.partners.get(row.FCustomer);
      partners.set(row.FCustomer, { id: row.FCustomer, name: row.FCustomerName || "", number: known ? known.number : "" });
    }
    state.partners = partners;
    const language = languageOfServiceTexts(state.debit.concat(state.credit).map((row) => row.FBillTypeName));
    if (language) applyLanguage(language);
    for (const id of state.chosen.keys()) {
      if (!state.debit.concat(state.credit).some((row) => row.FID === id)) state.chosen.delete(id);
    }
    await partnerNumbers();
    fillPartners();
    renderDocuments();
  });
}

function fillPartners() {
  const query = $("partner-search").value.trim().toLowerCase();
  const select = $("partner");
  const matches = Array.from(state.partners.values())
    .filter((p) => !query || p.number.toLowerCase().includes(query) || p.name.toLowerCase().includes(query)
                   || String(p.id) === query)
    .sort((a, b) => (a.number || a.name).localeCompare(b.number || b.name));
  select.replaceChildren();
  if (!matches.length) select.append(el("option", { value: "", text: t("No partner with open documents matches") }));
  for (const p of matches) {
    select.append(el("option", { value: String(p.id), text: (p.number ? p.number + "  " : "") + p.name }));
  }
  const keep = matches.find((p) => p.id === state.partner);
  const pick = keep || matches[0];
  select.value = pick ? String(pick.id) : "";
  if ((pick ? pick.id : 0) !== state.partner) {
    state.partner = pick ? pick.id : 0;
    state.chosen.clear();
  }
}

function partnerRows(rows) {
  return rows.filter((row) => row.FCustomer === state.partner);
}

function renderDocuments() {
  const partner = state.partners.get(state.partner);
  const label = partner ? (partner.number ? partner.number + " " : "") + partner.name : t("no partner");
  $("debit-caption").textContent = t(state.side === "ar" ? "receivables of %1" : "payables of %1", label);
  $("credit-caption").textContent =
    t(state.side === "ar" ? "receipts and advance receipts of %1" : "payments and advance payments of %1", label);
  renderTable($("debit-table"), partnerRows(state.debit), "debit");
  renderTable($("credit-table"), partnerRows(state.credit), "credit");
  updateCompose();
}

const DOC_COLUMNS = [
  ["Number", (r) => r.FNumber],
  ["Type", (r) => r.FBillTypeName],
  ["Date", (r) => dateOnly(r.FDate)],
  ["Currency", (r) => r.FCurrencyName],
  ["Amount", (r) => money.format(money.fromService(r.FAmountFor)), "num"],
  ["Remaining", (r) => money.format(money.fromService(r.FRemainAmountFor)), "num"],
];

function renderTable(table, rows, sideName) {
  const head = el("tr", {}, el("th", { scope: "col", text: t("Select") }));
  for (const [title, , cls] of DOC_COLUMNS) head.append(el("th", { scope: "col", className: cls || "", text: t(title) }));
  head.append(el("th", { scope: "col", className: "num", text: t("To verify") }));
  table.tHead.replaceChildren(head);
  const body = table.tBodies[0];
  body.replaceChildren();
  if (!rows.length) {
    body.append(el("tr", {}, el("td", { colspan: String(DOC_COLUMNS.length + 2), className: "empty",
                                         text: t("No open documents.") })));
  }
  for (const row of rows) {
    const id = `${sideName}-${row.FID}`;
    const chosen = state.chosen.has(row.FID);
    const box = el("input", { type: "checkbox", id: id + "-pick", "aria-label": t("Select %1", row.FNumber) });
    box.checked = chosen;
    const amount = el("input", { type: "text", inputmode: "decimal", id: id + "-amount", className: "amount",
                                 "aria-label": t("Amount to verify of %1", row.FNumber), autocomplete: "off" });
    amount.value = chosen ? state.chosen.get(row.FID) : "";
    amount.disabled = !chosen;
    box.addEventListener("change", () => {
      if (box.checked) {
        state.chosen.set(row.FID, money.toText(money.fromService(row.FRemainAmountFor)));
        amount.value = state.chosen.get(row.FID);
        amount.disabled = false;
      } else {
        state.chosen.delete(row.FID);
        amount.value = "";
        amount.disabled = true;
      }
      updateCompose();
    });
    amount.addEventListener("input", () => {
      state.chosen.set(row.FID, amount.value);
      updateCompose();
    });
    const tr = el("tr", { "data-fid": String(row.FID), "data-number": row.FNumber }, el("td", {}, box));
    for (const [, value, cls] of DOC_COLUMNS) tr.append(el("td", { className: cls || "", text: value(row) ?? "" }));
    tr.append(el("td", { className: "num" }, amount));
    if (chosen) tr.classList.add("chosen");
    body.append(tr);
  }
  table.tFoot.replaceChildren(el("tr", {},
    el("th", { scope: "row", colspan: String(DOC_COLUMNS.length + 1), id: sideName + "-selected", text: "" }),
    el("td", { className: "num", id: sideName + "-sum", text: "" })));
}

// ---- composing a verification ---------------------------------------------------------------

// The selection as rows with their amounts checked; `problems` says what keeps it from saving.
function composition() {
  const problems = [];
  const pick = (rows) => partnerRows(rows).filter((row) => state.chosen.has(row.FID)).map((row) => {
    const text = state.chosen.get(row.FID);
    const amount = money.parse(text);
    const remaining = money.fromService(row.FRemainAmountFor);
    if (amount === null) problems.push(t('%1: "%2" is no amount (digits, a point, up to four decimals).', row.FNumber, text));
    else if (amount === 0n) problems.push(t("%1: the amount is zero.", row.FNumber));
    else if ((amount < 0n) !== (remaining < 0n)) problems.push(t("%1: the amount has the wrong sign.", row.FNumber));
    else if (money.abs(amount) > money.abs(remaining)) {
      problems.push(t("%1: more than the remaining %2.", row.FNumber, money.format(remaining)));
    }
    return { row, amount: amount === null ? 0n : amount };
  });
  const debit = pick(state.debit);
  const credit = pick(state.credit);
  const all = debit.concat(credit);
  const currencies = new Set(all.map((item) => item.row.FCurrencyID));
  if (currencies.size > 1) problems.push(t("The documents of one verification share one currency."));
  const totalDebit = money.sum(debit.map((item) => item.amount));
  const totalCredit = money.sum(credit.map((item) => item.amount));
  const advances = credit.some((item) => Number(item.row.FPre) === 1);
  const receipts = credit.some((item) => Number(item.row.FPre) === 0);
  let kinds = [0];
  if (advances && receipts) {
    kinds = [];
    problems.push(t("Receipts and advances are verified separately."));
  } else if (advances) {
    kinds = [1];
  }
  return { debit, credit, all, totalDebit, totalCredit, difference: totalDebit - totalCredit, kinds, problems };
}

function updateCompose() {
  if ($("workbench").hidden) return;
  const c = composition();
  const currency = c.all.length ? c.all[0].row.FCurrencyName : "";
  const show = (value) => money.format(value) + (currency ? " " + currency : "");
  $("total-debit").textContent = show(c.totalDebit);
  $("total-credit").textContent = show(c.totalCredit);
  $("total-difference").textContent = show(c.difference);
  $("total-difference").classList.toggle("off", c.difference !== 0n);
  for (const [name, items, total] of [["debit", c.debit, c.totalDebit], ["credit", c.credit, c.totalCredit]]) {
    const selected = $(name + "-selected");
    if (!selected) continue;
    selected.textContent = t("Selected: %1", items.length);
    $(name + "-sum").textContent = money.format(total);
  }
  for (const tr of document.querySelectorAll("#debit-table tbody tr, #credit-table tbody tr")) {
    tr.classList.toggle("chosen", state.chosen.has(Number(tr.dataset.fid)));
  }
  const kind = $("kind");
  const previous = kind.value;
  kind.replaceChildren();
  for (const code of [0, 1]) {
    const option = el("option", { value: String(code), text: t(KIND_NAMES[state.side][code]) });
    option.disabled = !c.kinds.includes(code);
    kind.append(option);
  }
  kind.value = previous !== "" && c.kinds.includes(Number(previous)) ? previous : String(c.kinds[0] ?? 0);
  let reason = "";
  if (!c.all.length) reason = t("Select documents on both sides.");
  else if (c.problems.length) reason = c.problems[0];
  else if (c.difference !== 0n) reason = t("A difference of %1 remains.", money.format(c.difference));
  else if (!$("check-date").value) reason = t("Give the verification date.");
  $("save").disabled = state.busy > 0 || reason !== "";
  $("save").title = reason;
  const message = $("compose-message");
  if (!message.classList.contains("done") && !message.classList.contains("error")) say("compose-message", reason);
}

// The entry lines of a document for `amount` (in its own currency): spread over its open
// entries in order, as the verification screen fills them.
async function entryLines(row, amount) {
  const answer = await api.call("CheckInfos", "GetBillDetail", {
    FBillID: documentId(row), FType: Number(row.FType) % 10 || Number(row.FType), FIsinit: Number(row.FIsInit),
    strContractNo: "", strOrderNo: "", bIncludeRelative: true,
  });
  const lines = [];
  let left = amount;
  for (const entry of api.rowsOf(answer.result)) {
    if (left === 0n) break;
    const open = money.fromService(entry.FRemainAmountFor);
    if (open === 0n || (open < 0n) !== (left < 0n)) continue;
    const take = money.abs(open) < money.abs(left) ? open : left;
    left -= take;
    const local = take === open ? money.fromService(entry.FRemainAmount) : money.toLocal(take, String(row.FExchangeRate));
    lines.push({
      FContactID: row.FID, FType: row.FType, FIsInit: row.FIsInit, FBillID: entry.FBillID, FEntryID: entry.FEntryID,
      FCheckAmount: money.toText(local), FCheckAmountFor: money.toText(take), FCheckQuantity: 0,
    });
  }
  return lines;
}

function billRow(row, amount, kind, date) {
  const remaining = money.fromService(row.FRemainAmountFor);
  const local = amount === remaining ? money.fromService(row.FRemainAmount) : money.toLocal(amount, String(row.FExchangeRate));
  return {
    FContactID: row.FID, FCheckType: kind, FCheckManer: 1, FCheckDate: date, FBCheckFor: true,
    FCheckAmount: money.toText(local), FCheckAmountFor: money.toText(amount),
    FType: row.FType, FIsInit: row.FIsInit, FBillID: documentId(row), FRP: SIDES[state.side].arp ? 1 : 0,
    FItemClassID: row.FItemClassID, FCustomer: row.FCustomer, FDepartment: row.FDepartment,
    FEmployee: row.FEmployee, FCurrencyID: row.FCurrencyID, FExchangeRate: row.FExchangeRate, FNumber: row.FNumber,
  };
}

// After a refusal the service tells the documents' amounts now: the lists take them.
function takeCurrentAmounts(documents) {
  for (const doc of documents) {
    for (const row of state.debit.concat(state.credit)) {
      if (row.FID !== doc.FContactID) continue;
      row.FRemainAmount = doc.FRemainAmount;
      row.FRemainAmountFor = doc.FRemainAmountFor;
    }
  }
}

async function save() {
  const c = composition();
  if (c.problems.length || c.difference !== 0n || !c.all.length) return;
  const kind = Number($("kind").value);
  const date = $("check-date").value;
  await busy("Saving the verification", async () => {
    try {
      const vctBill = [];
      const vctDetail = [];
      const lines = await Promise.all(c.all.map((item) => entryLines(item.row, item.amount)));
      c.all.forEach((item, index) => {
        vctBill.push(billRow(item.row, item.amount, kind, date));
        vctDetail.push(...lines[index]);
      });
      const answer = await api.call("NewBillCheck", "SaveCheckinfo",
                                    { vctBill, vctDetail, arp: SIDES[state.side].arp }, { write: true });
      const saved = answer.byref && answer.byref.vctBill && answer.byref.vctBill[0] ? answer.byref.vctBill[0].FID : "";
      state.chosen.clear();
      say("compose-message", t("Saved: verification number %1.", saved), "done");
    } catch (error) {
      takeCurrentAmounts(error.documents || []);
      renderDocuments();
      say("compose-message", t("Not saved: ") + errorText(error), "error");
      return;
    }
  });
  if (!$("compose-message").classList.contains("error")) {
    await loadSide();
    if (state.logShown) await showLog();
  }
}

// ---- automatic verification -----------------------------------------------------------------

// What AutoCheck will do, worked out in the page from the open documents by its own rules:
// the service offers no dry run. Candidates: local currency, no advances, something remaining.
async function autoPreview() {
  const side = SIDES[state.side];
  const include = { bIncludeArBill: true, bIncludeIcItem: true };
  const [debit, receipts] = await Promise.all([getlist(side.debit, include), getlist(side.receipts, include)]);
  const candidates = debit.concat(receipts)
    .filter((row) => row.FCustomer === state.partner && Number(row.FCurrencyID) === 1 && Number(row.FPre) !== 1
                     && money.fromService(row.FRemainAmount) !== 0n)
    .sort((a, b) => (dateOnly(b.FDate).localeCompare(dateOnly(a.FDate))) || (b.FID - a.FID));
  const isDebit = (row) => [1, 2, 3, 4].includes(Number(row.FType) % 10);
  const contribution = (row) => (isDebit(row) ? 1n : -1n) * money.fromService(row.FRemainAmount);
  const net = money.sum(candidates.map(contribution));
  const onSettlement = net < 0n;
  let left = money.abs(net);
  const plan = candidates.map((row) => {
    const x = money.fromService(row.FRemainAmount);
    const sameSide = (x > 0n) === isDebit(row) ? !onSettlement : onSettlement;
    let verify = x;
    let how = "in full";
    if (sameSide && left > 0n) {
      if (money.abs(x) <= left) {
        verify = 0n;
        how = "keeps its balance";
      } else {
        const keep = x < 0n ? -left : left;
        verify = x - keep;
        how = "in part";
      }
      left -= money.abs(x);
    }
    return { row, verify, how };
  });
  const bound = candidates.find((row) => [2, 3].includes(Number(row.FCheckType)));
  return { plan, net, onSettlement, bound };
}

async function autoCheck() {
  const partner = state.partners.get(state.partner);
  if (!partner) return;
  let preview;
  await busy("Working out the automatic verification", async () => {
    try {
      preview = await autoPreview();
    } catch (error) {
      say("compose-message", errorText(error), "error");
    }
  });
  if (!preview) return;
  const settled = preview.plan.filter((item) => item.verify !== 0n);
  const body = [];
  body.push(el("p", { className: "hint", text: t(
    "The service offers no dry run of the automatic verification: this preview is worked out by the page "
    + "from the open documents with the same rules (local currency, oldest first). The service decides.") }));
  if (preview.bound) {
    body.push(el("p", { className: "message error", text:
      t("%1 must be verified by item quantity or by association; the service will refuse the run.", preview.bound.FNumber) }));
  }
  if (!settled.length) body.push(el("p", { text: t("Nothing would be settled: what is open lies on one side only.") }));
  else {
    const table = el("table", { className: "preview" },
      el("caption", { text: t("%1: net balance %2", `${partner.number} ${partner.name}`.trim(), money.format(preview.net)) }));
    table.append(el("thead", {}, el("tr", {}, ...["Number", "Date", "Remaining", "Verified", "How"].map(
      (title, i) => el("th", { scope: "col", className: i >= 2 && i <= 3 ? "num" : "", text: t(title) })))));
    const tbody = el("tbody");
    for (const item of preview.plan) {
      tbody.append(el("tr", {}, el("td", { text: item.row.FNumber }), el("td", { text: dateOnly(item.row.FDate) }),
        el("td", { className: "num", text: money.format(money.fromService(item.row.FRemainAmount)) }),
        el("td", { className: "num", text: money.format(item.verify) }), el("td", { text: t(item.how) })));
    }
    table.append(tbody);
    body.push(table);
  }
  if (!(await confirmDialog(t("Automatic verification"), body, settled.length ? t("Verify automatically") : ""))) return;
  await busy("Verifying automatically", async () => {
    try {
      await api.call("NewBillCheck", "AutoCheck", {
        arp: SIDES[state.side].arp,
        prop: { CustomerID: state.partner, CurrencyID: 1, FCheckDate: $("check-date").value },
      }, { write: true });
      say("compose-message", t("Automatic verification done."), "done");
    } catch (error) {
      say("compose-message", t("Automatic verification refused: ") + errorText(error), "error");
    }
  });
  await loadSide();
  if (state.logShown) await showLog();
}

// ---- the log --------------------------------------------------------------------------------

const LOG_COLUMNS = [
  ["No.", (r) => r.FCheckID, "num"],
  ["Date", (r) => dateOnly(r.FCheckdate ?? r.FCheckDate)],
  ["Kind", (r) => r.FCheckType],
  ["Document", (r) => r.FNumber],
  ["Partner", (r) => r.FCustomerName],
  ["Currency", (r) => r.FCurrencyName],
  ["Debit side", (r) => money.format(money.fromService(r.FCheckAmountFor1)), "num"],
  ["Settlement side", (r) => money.format(money.fromService(r.FCheckAmountFor2)), "num"],
  ["Remaining after", (r) => (r.FSortID === -100 ? "" : money.format(money.fromService(r.FRemainAmountFor))), "num"],
  ["Verified by", (r) => r.FCheckUser],
];

function logProp(extra) {
  return Object.assign({
    CheckDateFrom: $("log-from").value, CheckDateTo: $("log-to").value,
    BillDateFrom: "1900-01-01", BillDateTo: "9999-12-31", billNumberFrom: "", billNumberTo: "",
  }, extra);
}

async function queryLog(extra) {
  const answer = await api.call("CheckInfos", "GetCheckInfoList", { arp: SIDES[state.side].arp, prop: logProp(extra) });
  return api.rowsOf(answer.result);
}

function renderLog(table, rows, { openable }) {
  table.tHead.replaceChildren(el("tr", {}, ...LOG_COLUMNS.map(
    ([title, , cls]) => el("th", { scope: "col", className: cls || "", text: t(title) }))));
  const body = table.tBodies[0];
  body.replaceChildren();
  table.tFoot.replaceChildren();
  for (const row of rows) {
    const tr = el("tr");
    for (const [title, value, cls] of LOG_COLUMNS) {
      const cell = el(row.FSortID === -100 ? "th" : "td", { className: cls || "" });
      if (row.FSortID === -100 && title === "No.") cell.setAttribute("scope", "row");
      if (title === "No." && openable && row.FSortID !== -100) {
        cell.append(el("button", { type: "button", className: "link", "data-check": String(row.FCheckID),
                                   "aria-label": t("Open verification %1", row.FCheckID), text: String(row.FCheckID),
                                   onclick: () => openCheck(row.FCheckID) }));
      } else {
        cell.textContent = row.FSortID === -100 && title === "No." ? "" : (value(row) ?? "");
      }
      tr.append(cell);
    }
    if (row.FSortID === -100) table.tFoot.append(tr);
    else body.append(tr);
  }
}

async function showLog() {
  const partner = state.partners.get(state.partner);
  const extra = $("log-partner-only").checked && partner && partner.number ? { CustomerNo: partner.number } : {};
  await busy("Reading the verification log", async () => {
    try {
      const rows = await queryLog(extra);
      state.logShown = true;
      renderLog($("log-table"), rows, { openable: true });
      const count = new Set(rows.filter((r) => r.FSortID !== -100).map((r) => r.FCheckID)).size;
      say("log-message", count ? t("%1 verification(s) in the period.", count) : t("No verifications in the period."));
    } catch (error) {
      say("log-message", errorText(error), "error");
    }
  });
}

async function openCheck(checkId) {
  await busy(t("Opening verification %1", checkId), async () => {
    try {
      const rows = await queryLog({ CheckSerialNo: checkId });
      state.openCheck = checkId;
      $("detail-title").textContent = t("Verification %1", checkId);
      renderLog($("detail-table"), rows, { openable: false });
      say("detail-message", rows.length ? "" : t("This verification is no longer in the log."));
      $("undo").disabled = !rows.length;
      $("detail").hidden = false;
      $("detail-title").setAttribute("tabindex", "-1");
      $("detail-title").focus();
    } catch (error) {
      say("log-message", errorText(error), "error");
    }
  });
}

async function undo() {
  const checkId = state.openCheck;
  if (!checkId) return;
  const ok = await confirmDialog(t("Undo verification %1", checkId),
    [el("p", { text: t("Every record of verification %1 is undone and its documents are open again.", checkId) })],
    t("Undo"));
  if (!ok) return;
  let done = false;
  await busy(t("Undoing verification %1", checkId), async () => {
    try {
      await api.call("NewBillCheck", "UnDoCheck", { Vect: [{ FID: checkId }], arp: SIDES[state.side].arp, CheckID: checkId },
                     { write: true });
      done = true;
    } catch (error) {
      say("detail-message", t("Not undone: ") + errorText(error), "error");
    }
  });
  if (!done) return;
  $("detail").hidden = true;
  state.openCheck = 0;
  await loadSide();
  await showLog();
  say("log-message", t("Verification %1 undone.", checkId), "done");
}

// ---- dialogs --------------------------------------------------------------------------------

function confirmDialog(title, nodes, yesText) {
  const dialog = $("confirm");
  $("confirm-title").textContent = title;
  $("confirm-body").replaceChildren(...nodes);
  $("confirm-yes").hidden = !yesText;
  $("confirm-yes").textContent = yesText || t("OK");
  $("confirm-no").textContent = yesText ? t("Cancel") : t("Close");
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(dialog.returnValue === "yes"), { once: true });
    dialog.returnValue = "";
    dialog.showModal();
    (yesText ? $("confirm-no") : $("confirm-no")).focus();
  });
}

// ---- wiring ---------------------------------------------------------------------------------

function start() {
  collectFixedTexts();
  const date = today();
  $("check-date").value = date;
  $("log-from").value = date.slice(0, 8) + "01";
  $("log-to").value = date;
  for (const id of ["refresh", "auto", "save", "log-show", "undo"]) $(id).setAttribute("data-hold", "");
  $("sign-in-form").addEventListener("submit", (event) => {
    event.preventDefault();
    signIn($("token").value.trim());
  });
  $("sign-out").addEventListener("click", signOut);
  $("side").addEventListener("change", () => {
    state.side = $("side").value;
    state.partner = 0;
    state.chosen.clear();
    $("partner-search").value = "";
    $("detail").hidden = true;
    $("log-table").tBodies[0].replaceChildren();
    $("log-table").tFoot.replaceChildren();
    loadSide();
  });
  $("partner-search").addEventListener("input", () => {
    const before = state.partner;
    fillPartners();
    if (state.partner !== before) say("compose-message", "");
    renderDocuments();
  });
  $("partner").addEventListener("change", () => {
    state.partner = Number($("partner").value);
    state.chosen.clear();
    say("compose-message", "");
    renderDocuments();
  });
  $("check-date").addEventListener("input", updateCompose);
  $("kind").addEventListener("change", updateCompose);
  $("refresh").addEventListener("click", () => {
    say("compose-message", "");
    loadSide();
  });
  $("save").addEventListener("click", save);
  $("auto").addEventListener("click", autoCheck);
  $("log-form").addEventListener("submit", (event) => {
    event.preventDefault();
    showLog();
  });
  $("undo").addEventListener("click", undo);
  $("detail-close").addEventListener("click", () => {
    $("detail").hidden = true;
  });
  // A new composition clears the last outcome.
  for (const id of ["debit-table", "credit-table"]) {
    $(id).addEventListener("change", () => $("compose-message").classList.remove("done", "error"));
  }
  if (api.token()) {
    showWorkbench();
    loadSide();
  } else {
    $("sign-in").hidden = false;
    $("token").focus();
  }
}

start();
