// The workbench's client of the public JSON API of davuzd: the bearer token of the tab, a time
// limit on every call, and writes sent with an Idempotency-Key so that a retry never saves twice.

const TOKEN_KEY = "davuz.workbench.token";
const CALL_LIMIT_MS = 45000;

/** A refusal or fault as the service answered it (or as the network left it). */
export class ApiError extends Error {
  constructor(status, body, fallback) {
    const error = body && body.error ? body.error : null;
    super(error && error.description ? error.description : fallback);
    this.status = status;
    this.number = error ? error.number : "";
    this.source = error ? error.source : "";
    this.documents = body && Array.isArray(body.documents) ? body.documents : [];
  }
}

export function token() {
  return sessionStorage.getItem(TOKEN_KEY) || "";
}

export function setToken(value) {
  if (value) sessionStorage.setItem(TOKEN_KEY, value);
  else sessionStorage.removeItem(TOKEN_KEY);
}

function newKey() {
  if (crypto.randomUUID) return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function request(path, options, tokenText) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), CALL_LIMIT_MS);
  const headers = Object.assign({ Authorization: "Bearer " + tokenText }, options.headers || {});
  try {
    const response = await fetch(path, Object.assign({}, options, { headers, signal: controller.signal }));
    let body = null;
    try {
      body = await response.json();
    } catch (ignored) {
      body = null;
    }
    if (!response.ok) throw new ApiError(response.status, body, `HTTP ${response.status}`);
    return body;
  } catch (error) {
    if (error instanceof ApiError) throw error;
    const timedOut = error && error.name === "AbortError";
    const failure = new ApiError(0, null, timedOut ? "timeout" : "network");
    failure.network = true;
    failure.timedOut = timedOut;
    throw failure;
  } finally {
    clearTimeout(timer);
  }
}

/** Checks a token against the service (GET /v1/methods needs one). */
export async function checkToken(tokenText) {
  await request("/v1/methods", { method: "GET" }, tokenText);
}

/**
 * Calls Class.Method with `args`; answers {result, byref}. A write carries one Idempotency-Key
 * for all its tries: when the connection drops before the answer, the call is sent again and
 * the service answers what it did the first time.
 */
export async function call(className, methodName, args, { write = false } = {}) {
  const options = {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(args || {}),
  };
  if (write) options.headers["Idempotency-Key"] = newKey();
  const tries = write ? 3 : 1;
  for (let attempt = 1; ; ++attempt) {
    try {
      return await request(`/v1/${className}/${methodName}`, options, token());
    } catch (error) {
      if (!(error.network && !error.timedOut && attempt < tries)) throw error;
      await new Promise((resolve) => setTimeout(resolve, 500 * attempt));
    }
  }
}

/** A recordset {fields, rows} as objects keyed by field name (the first of a repeated name). */
export function rowsOf(recordset) {
  if (!recordset || !Array.isArray(recordset.fields)) return [];
  const names = recordset.fields.map((field) => field.name);
  return recordset.rows.map((row) => {
    const item = {};
    names.forEach((name, index) => {
      if (!(name in item)) item[name] = row[index];
    });
    return item;
  });
}
