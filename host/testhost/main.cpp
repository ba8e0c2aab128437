// vantrel-testhost: the host program with one extra command for tests that need answers of a chosen size.
//
// {"function": "test.sizedAnswer", "presetID": N} is answered with a version answer padded so that the whole
// answer, status included, is exactly N bytes long (N at least the size of the unpadded answer).
// {"function": "test.answerNotBuilt"} starts a proofreading answer whose growth then fails as it does when the
// bridge runs out of memory (the buffer is gone).
#include "host/host_run.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace ferro::host;

class SizedAnswerCmd : public CCheckerCmd {
 public:
  SizedAnswerCmd(JSONParserWrapper* bridge, int size) : CCheckerCmd(bridge, CommandKind::version), m_size(size) {}

 protected:
  bool Execute() override {
    // The unpadded answer with its status, measured once; each ASCII character of padding adds one byte.
    char* probe = nullptr;
    unsigned int probeLength = 0;
    m_bridge->GenerateVersionResultString(kAnswerVersion, u"", &probe, &probeLength);
    m_bridge->addStatus(200, u"SUCCESS", u"", &probe, &probeLength);
    JSONParserWrapper::ReleaseResponseString(probe);
    std::size_t padding = m_size > static_cast<int>(probeLength) ? static_cast<std::size_t>(m_size) - probeLength : 0;
    std::u16string clientID(padding, u'x');
    m_bridge->GenerateVersionResultString(kAnswerVersion, clientID.c_str(), &m_answer, &m_answerLength);
    return m_answer != nullptr;
  }

 private:
  int m_size;
};

class AnswerNotBuiltCmd : public CCheckerCmd {
 public:
  explicit AnswerNotBuiltCmd(JSONParserWrapper* bridge) : CCheckerCmd(bridge, CommandKind::proofread) {}

 protected:
  bool Execute() override {
    m_bridge->GenerateProofreadResultString(kAnswerVersion, &m_answer, &m_answerLength);
    JSONParserWrapper::ReleaseResponseString(m_answer);
    m_answer = nullptr;
    m_answerLength = 0;
    return false;
  }
};

class TestFactory : public CommandFactory {
 public:
  std::unique_ptr<CCheckerCmd> makeUnknown(JSONParserWrapper* bridge, const RequestFields& request) const override {
    if (request.function != nullptr && std::u16string_view(request.function) == u"test.sizedAnswer") {
      return std::make_unique<SizedAnswerCmd>(bridge, request.presetID);
    }
    if (request.function != nullptr && std::u16string_view(request.function) == u"test.answerNotBuilt") {
      return std::make_unique<AnswerNotBuiltCmd>(bridge);
    }
    return CommandFactory::makeUnknown(bridge, request);
  }
};

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  TuneHeapForAnswers();
  if (SetBinaryUnbuffered(stdin) != 0 || SetBinaryUnbuffered(stdout) != 0) return kExitFailure;
  static const TestFactory factory;
  return runHost(0, 1, factory);
}
