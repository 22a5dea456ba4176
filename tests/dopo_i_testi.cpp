// Linked into the test programs whose cases run the program: where the
// check of its texts has failed in this run (it says so in the file that
// CONTATTI_ESITO_TESTI names, which the fixture `testi` removes first),
// every case is skipped, saying why, so that the check's failure is the one
// counted and shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

class DopoITesti : public testing::Environment {
  public:
    void SetUp() override
    {
        std::ifstream esito(CONTATTI_ESITO_TESTI);
        if (!esito.is_open())
            return;
        std::stringstream falliti;
        falliti << esito.rdbuf();
        std::string chi = falliti.str();
        chi.erase(chi.find_last_not_of('\n') + 1);
        std::replace(chi.begin(), chi.end(), '\n', ' ');
        GTEST_SKIP() << "not run: the program's texts failed their check in this run (" << chi
                     << "), which says where they differ from tests/testi.txt";
    }
};

const testing::Environment* const dopo_i_testi = testing::AddGlobalTestEnvironment(new DopoITesti);

} // namespace
