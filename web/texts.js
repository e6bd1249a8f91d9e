// The workbench's own texts in Simplified and Traditional Chinese, keyed by the English; %1, %2
// stand for the values. The page speaks the language in which the service answers its user.

const TEXTS = {
  "Verification workbench": ["核销工作台", "核銷工作台"],
  "Sign in": ["登录", "登入"],
  "Sign out": ["退出", "登出"],
  "Token": ["令牌", "權杖"],
  "The token your administrator gave you. It is kept only in this tab.":
    ["管理员发给您的令牌，只保存在此标签页中。", "管理員發給您的權杖，只保存在此分頁中。"],
  "Partner and date": ["往来单位与日期", "往來單位與日期"],
  "Side": ["方向", "方向"],
  "Receivable (customers)": ["应收（客户）", "應收（客戶）"],
  "Payable (vendors)": ["应付（供应商）", "應付（供應商）"],
  "Search partner by number or name": ["按代码或名称查找往来单位", "按代碼或名稱查找往來單位"],
  "Partner": ["往来单位", "往來單位"],
  "Verification date": ["核销日期", "核銷日期"],
  "Refresh": ["刷新", "重新整理"],
  "Automatic verification…": ["自动核销…", "自動核銷…"],
  "Open documents": ["未核销单据", "未核銷單據"],
  "Debit side:": ["借方：", "借方："],
  "Settlement side:": ["结算方：", "結算方："],
  "Debit selected": ["借方已选", "借方已選"],
  "Settlement selected": ["结算方已选", "結算方已選"],
  "Difference": ["差额", "差額"],
  "Verification kind": ["核销类型", "核銷類型"],
  "Save verification": ["保存核销", "保存核銷"],
  "Verification log": ["核销日志", "核銷日誌"],
  "Verified from": ["核销日期从", "核銷日期從"],
  "to": ["至", "至"],
  "Only this partner": ["只看此往来单位", "只看此往來單位"],
  "Show log": ["查看日志", "查看日誌"],
  "Verification": ["核销", "核銷"],
  "Verifications of the period": ["期间内的核销", "期間內的核銷"],
  "Documents of the verification": ["核销的单据", "核銷的單據"],
  "Undo this verification…": ["反核销…", "反核銷…"],
  "Close": ["关闭", "關閉"],
  "Cancel": ["取消", "取消"],
  "OK": ["确定", "確定"],
  "C004 or a name": ["C004 或名称", "C004 或名稱"],
  "This token is not accepted.": ["此令牌不被接受。", "此權杖不被接受。"],
  "The service did not answer in time; nothing is known to be saved. Refresh and look.":
    ["服务未及时应答，无法确认是否已保存。请刷新后查看。", "服務未及時回應，無法確認是否已保存。請重新整理後查看。"],
  "The service cannot be reached. Check the connection and try again.":
    ["无法连接服务。请检查网络后重试。", "無法連線服務。請檢查網路後重試。"],
  "Signing in": ["正在登录", "正在登入"],
  "Listing open documents": ["正在列出未核销单据", "正在列出未核銷單據"],
  "Saving the verification": ["正在保存核销", "正在保存核銷"],
  "Working out the automatic verification": ["正在计算自动核销", "正在計算自動核銷"],
  "Verifying automatically": ["正在自动核销", "正在自動核銷"],
  "Reading the verification log": ["正在读取核销日志", "正在讀取核銷日誌"],
  "Opening verification %1": ["正在打开核销 %1", "正在開啟核銷 %1"],
  "Undoing verification %1": ["正在反核销 %1", "正在反核銷 %1"],
  "No partner with open documents matches": ["没有相符且有未核销单据的往来单位", "沒有相符且有未核銷單據的往來單位"],
  "no partner": ["未选往来单位", "未選往來單位"],
  "receivables of %1": ["%1 的应收单据", "%1 的應收單據"],
  "payables of %1": ["%1 的应付单据", "%1 的應付單據"],
  "receipts and advance receipts of %1": ["%1 的收款单与预收单", "%1 的收款單與預收單"],
  "payments and advance payments of %1": ["%1 的付款单与预付单", "%1 的付款單與預付單"],
  "Select": ["选择", "選擇"],
  "Number": ["单据号", "單據號"],
  "Type": ["类型", "類型"],
  "Date": ["日期", "日期"],
  "Currency": ["币别", "幣別"],
  "Amount": ["金额", "金額"],
  "Remaining": ["余额", "餘額"],
  "To verify": ["本次核销", "本次核銷"],
  "No open documents.": ["没有未核销单据。", "沒有未核銷單據。"],
  "Select %1": ["选择 %1", "選擇 %1"],
  "Amount to verify of %1": ["%1 的本次核销金额", "%1 的本次核銷金額"],
  "%1: \"%2\" is no amount (digits, a point, up to four decimals).":
    ["%1：“%2”不是金额（数字、小数点，最多四位小数）。", "%1：「%2」不是金額（數字、小數點，最多四位小數）。"],
  "%1: the amount is zero.": ["%1：金额为零。", "%1：金額為零。"],
  "%1: the amount has the wrong sign.": ["%1：金额的正负号不对。", "%1：金額的正負號不對。"],
  "%1: more than the remaining %2.": ["%1：超过余额 %2。", "%1：超過餘額 %2。"],
  "The documents of one verification share one currency.": ["一次核销的单据须为同一币别。", "一次核銷的單據須為同一幣別。"],
  "Receipts and advances are verified separately.": ["收款单与预收单须分开核销。", "收款單與預收單須分開核銷。"],
  "Selected: %1": ["已选：%1", "已選：%1"],
  "Receipt settlement": ["到款结算", "到款結算"],
  "Advance receipt against receivable": ["预收款冲应收款", "預收款沖應收款"],
  "Payment settlement": ["付款结算", "付款結算"],
  "Advance payment against payable": ["预付款冲应付款", "預付款沖應付款"],
  "Select documents on both sides.": ["请在两方选择单据。", "請在兩方選擇單據。"],
  "A difference of %1 remains.": ["尚有差额 %1。", "尚有差額 %1。"],
  "Give the verification date.": ["请输入核销日期。", "請輸入核銷日期。"],
  "Saved: verification number %1.": ["已保存：核销序号 %1。", "已保存：核銷序號 %1。"],
  "Not saved: ": ["未保存：", "未保存："],
  "The service offers no dry run of the automatic verification: this preview is worked out by the page from the open documents with the same rules (local currency, oldest first). The service decides.":
    ["服务不提供自动核销的试算：此预览由本页按相同规则（本位币、先旧后新）根据未核销单据算出，以服务的结果为准。",
     "服務不提供自動核銷的試算：此預覽由本頁按相同規則（本位幣、先舊後新）根據未核銷單據算出，以服務的結果為準。"],
  "%1 must be verified by item quantity or by association; the service will refuse the run.":
    ["%1 须按存货数量或关联关系核销，服务将拒绝此次自动核销。", "%1 須按存貨數量或關聯關係核銷，服務將拒絕此次自動核銷。"],
  "Nothing would be settled: what is open lies on one side only.":
    ["没有可核销的：未核销的都在同一方。", "沒有可核銷的：未核銷的都在同一方。"],
  "%1: net balance %2": ["%1：净余额 %2", "%1：淨餘額 %2"],
  "Verified": ["核销", "核銷"],
  "How": ["方式", "方式"],
  "in full": ["全部", "全部"],
  "keeps its balance": ["保留余额", "保留餘額"],
  "in part": ["部分", "部分"],
  "Automatic verification": ["自动核销", "自動核銷"],
  "Verify automatically": ["自动核销", "自動核銷"],
  "Automatic verification done.": ["自动核销已完成。", "自動核銷已完成。"],
  "Automatic verification refused: ": ["自动核销被拒绝：", "自動核銷被拒絕："],
  "No.": ["序号", "序號"],
  "Kind": ["核销类型", "核銷類型"],
  "Document": ["单据", "單據"],
  "Debit side": ["借方", "借方"],
  "Settlement side": ["结算方", "結算方"],
  "Remaining after": ["核销后余额", "核銷後餘額"],
  "Verified by": ["核销人", "核銷人"],
  "Open verification %1": ["打开核销 %1", "開啟核銷 %1"],
  "%1 verification(s) in the period.": ["期间内有 %1 次核销。", "期間內有 %1 次核銷。"],
  "No verifications in the period.": ["期间内没有核销。", "期間內沒有核銷。"],
  "Verification %1": ["核销 %1", "核銷 %1"],
  "This verification is no longer in the log.": ["此核销已不在日志中。", "此核銷已不在日誌中。"],
  "Undo verification %1": ["反核销 %1", "反核銷 %1"],
  "Every record of verification %1 is undone and its documents are open again.":
    ["核销 %1 的全部记录将被反核销，其单据恢复为未核销。", "核銷 %1 的全部記錄將被反核銷，其單據恢復為未核銷。"],
  "Undo": ["反核销", "反核銷"],
  "Not undone: ": ["未反核销：", "未反核銷："],
  "Verification %1 undone.": ["核销 %1 已反核销。", "核銷 %1 已反核銷。"],
};

const INDEX = { chs: 0, cht: 1 };
let language = "en";

export function current() {
  return language;
}

export function setLanguage(code) {
  language = code in INDEX ? code : "en";
}

/** The text in the page's language, %1, %2 ... replaced by `values`. */
export function t(english, ...values) {
  const entry = TEXTS[english];
  const text = entry && language in INDEX ? entry[INDEX[language]] : english;
  return text.replace(/%(\d)/g, (whole, n) => (values[n - 1] === undefined ? whole : String(values[n - 1])));
}

/** True when the page has a translation of `english`. */
export function known(english) {
  return english in TEXTS;
}

// The names the service gives document types in each language tell the language it speaks to
// this user (the users file decides it; the page cannot read it).
const TRADITIONAL = /[單應發預銷購據來處]/;
export function languageOfServiceTexts(texts) {
  for (const text of texts) {
    if (!text) continue;
    if (TRADITIONAL.test(text)) return "cht";
    if (/[\u4e00-\u9fff]/.test(text)) return "chs";
    if (/[A-Za-z]/.test(text)) return "en";
  }
  return "";
}
