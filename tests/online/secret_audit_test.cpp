// Once the whole suite has run: no token, code or code verifier that a fake
// server handed out or received is in any app run's standard output or error,
// automation answers or documents files.
#include "secret_audit.h"

#include <gtest/gtest.h>

TEST(SecretAudit, NoSignInSecretWhereTheAppWrites)
{
    if (secretaudit::folder().isEmpty())
        GTEST_SKIP() << "runs under ctest, after the other tests";
    const secretaudit::Verdicts verdicts = secretaudit::readVerdicts();
    EXPECT_TRUE(verdicts.leaks.isEmpty()) << verdicts.leaks.join(QLatin1Char('\n')).toStdString();
    std::cout << verdicts.runs << " app runs searched for " << secretaudit::knownSecrets().size()
              << " secrets\n";
}
