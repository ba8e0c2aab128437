// Sends the requests of plan.json (written by the browser test) to the host through native messaging and logs
// each answer as one console line "FERROLINT <step> <json>"; the test reads them on the browser's standard error.
const HOST = "com.velmora.ferrolint";

function send(request) {
  return new Promise((resolve) => {
    chrome.runtime.sendNativeMessage(HOST, request, (answer) => {
      const error = chrome.runtime.lastError;
      resolve(error ? {error: error.message} : {answer});
    });
  });
}

function report(step, result) {
  console.log("FERROLINT " + step + " " + JSON.stringify(result));
}

// A large answer is logged by its status, its findings' count and the places of the first ten.
function summary(result) {
  if (!result.answer) return result;
  const findings = result.answer.findings || [];
  return {answer: {statusCode: result.answer.statusCode, statusType: result.answer.statusType,
                   findingCount: findings.length,
                   places: findings.slice(0, 10).map((f) => [f.startLine, f.startPos, f.reason])}};
}

async function run() {
  const plan = await (await fetch(chrome.runtime.getURL("plan.json"))).json();
  const first = await send({text: plan.mistakes, presetID: plan.preset});
  report("proofread", first);
  report("getVersion", await send({function: "getVersion"}));
  report("getAllPresetNames", await send({function: "getAllPresetNames"}));
  const findings = (first.answer && first.answer.findings) || [];
  const ignored = findings.find((f) => f.reason === plan.ignoreReason && f.ignoreKey !== 0);
  report("appendIgnoreData", await send({function: "appendIgnoreData", ignoreKey: ignored ? ignored.ignoreKey : 0}));
  report("proofreadAfterIgnore", await send({text: plan.mistakes, presetID: plan.preset}));
  report("large", summary(await send({text: plan.large, presetID: plan.preset})));
  report("overLimit", await send({text: plan.overLimit, presetID: plan.preset}));
  report("malformed", await send({function: 5}));
  console.log("FERROLINT done");
}

run().catch((e) => console.log("FERROLINT failed " + JSON.stringify(String(e))));
