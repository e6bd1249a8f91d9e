// Money of the workbench as exact decimal text: amounts are BigInt ten-thousandths from the
// service's text to the service's text, never a JavaScript float.

const SCALE = 10000n;
const PATTERN = /^([+-])?(\d{1,15})(?:\.(\d{0,4}))?$/;

/** Parses "2759.46", "-500", "1,000.5" into ten-thousandths; null when it is no amount. */
export function parse(text) {
  if (typeof text !== "string") return null;
  const cleaned = text.trim().replace(/[,\s]/g, "");
  const match = PATTERN.exec(cleaned);
  if (!match) return null;
  const whole = BigInt(match[2]);
  const fraction = BigInt((match[3] || "").padEnd(4, "0"));
  const value = whole * SCALE + fraction;
  return match[1] === "-" ? -value : value;
}

/** The service's amounts ("8339.4", "0", null) as ten-thousandths; null counts as 0. */
export function fromService(value) {
  if (value === null || value === undefined || value === "") return 0n;
  const parsed = parse(String(value));
  if (parsed === null) throw new Error(`not an amount: ${value}`);
  return parsed;
}

/** Plain decimal text for the service: "1759.46", "-0.5", "100". */
export function toText(value) {
  const negative = value < 0n;
  const magnitude = negative ? -value : value;
  let text = (magnitude / SCALE).toString();
  const fraction = (magnitude % SCALE).toString().padStart(4, "0").replace(/0+$/, "");
  if (fraction) text += "." + fraction;
  return (negative ? "-" : "") + text;
}

/** For people: grouped thousands and at least two decimals, "2,759.46", "-1,240.54". */
export function format(value) {
  const negative = value < 0n;
  const magnitude = negative ? -value : value;
  const whole = (magnitude / SCALE).toString().replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  let fraction = (magnitude % SCALE).toString().padStart(4, "0");
  fraction = fraction.endsWith("00") ? fraction.slice(0, 2) : fraction.replace(/0+$/, "");
  return (negative ? "-" : "") + whole + "." + fraction;
}

export function abs(value) {
  return value < 0n ? -value : value;
}

export function sum(values) {
  return values.reduce((total, value) => total + value, 0n);
}

/**
 * The local amount of `amountFor` at `rate` (a decimal text such as "7.1"), to two decimals,
 * half away from zero.
 */
export function toLocal(amountFor, rateText) {
  const match = /^(\d{1,9})(?:\.(\d{0,20}))?$/.exec(String(rateText).trim());
  if (!match) throw new Error(`not an exchange rate: ${rateText}`);
  const digits = (match[2] || "").length;
  const rate = BigInt(match[1] + (match[2] || ""));
  const divisor = 10n ** BigInt(digits) * 100n;  // down to hundredths of ten-thousandths
  const scaled = amountFor * rate;
  const magnitude = scaled < 0n ? -scaled : scaled;
  const cents = (magnitude + divisor / 2n) / divisor;
  const local = cents * 100n;
  return scaled < 0n ? -local : local;
}
