// How a failure the harness throws is printed. gtest heads it "unknown
// file: Failure" and wraps it in "C++ exception with description ...
// thrown in the test body", which sends a reader to look for a file; here
// it is headed as what it is, a wait or a run of the program that cannot
// end well, and every other line is gtest's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

class Stampa : public testing::TestEventListener {
  public:
    explicit Stampa(testing::TestEventListener* sua) : sua_(sua) {}

    void OnTestPartResult(const testing::TestPartResult& r) override
    {
        const std::string inizio = "C++ exception with description \"";
        const std::string fine = "\" thrown in the test body.";
        const std::string m = r.message();
        if (r.file_name() != nullptr || m.rfind(inizio, 0) != 0 ||
            m.size() < inizio.size() + fine.size() ||
            m.compare(m.size() - fine.size(), fine.size(), fine) != 0) {
            sua_->OnTestPartResult(r);
            return;
        }
        std::printf("The program, as the test watched it (tests/esecuzione.cpp, "
                    "tests/terminale.cpp): Failure\n%s\n",
                    m.substr(inizio.size(), m.size() - inizio.size() - fine.size()).c_str());
        std::fflush(stdout);
    }

    void OnTestProgramStart(const testing::UnitTest& u) override { sua_->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override
    {
        sua_->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override
    {
        sua_->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override
    {
        sua_->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const testing::TestSuite& s) override { sua_->OnTestSuiteStart(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const testing::TestCase& c) override { sua_->OnTestCaseStart(c); }
    void OnTestCaseEnd(const testing::TestCase& c) override { sua_->OnTestCaseEnd(c); }
#endif
    void OnTestDisabled(const testing::TestInfo& t) override { sua_->OnTestDisabled(t); }
    void OnTestStart(const testing::TestInfo& t) override { sua_->OnTestStart(t); }
    void OnTestEnd(const testing::TestInfo& t) override { sua_->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { sua_->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override
    {
        sua_->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override
    {
        sua_->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override
    {
        sua_->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const testing::UnitTest& u) override { sua_->OnTestProgramEnd(u); }

  private:
    std::unique_ptr<testing::TestEventListener> sua_;
};

} // namespace

// In place of gtest's own printer, before main; called from the harness, so
// that every test program that links it prints so.
void stampa_del_banco()
{
    static const bool fatto = [] {
        testing::TestEventListeners& ascoltatori = testing::UnitTest::GetInstance()->listeners();
        testing::TestEventListener* sua = ascoltatori.Release(ascoltatori.default_result_printer());
        if (sua != nullptr)
            ascoltatori.Append(new Stampa(sua));
        return true;
    }();
    (void)fatto;
}
